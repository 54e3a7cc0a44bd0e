/*
 * Turns 256 colours from memory, a file or the system into one GDI palette handle that the object
 * owns. The creators reorder their input into red, green, blue entries and end in Build, which
 * replaces the handle. The file readers first load all the bytes, then check and parse them, so a
 * bad file throws before the current palette is touched. LoadReservedColors keeps an existing
 * handle and recolours it in place.
 */
#include "framework/graphics/CPalId.h"

#include "framework/resources/XSystemPalette.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/base/Exceptions.h"
#include "platform/machine/Machine.h"

#include <cstdio>

namespace {

constexpr std::size_t kBmpFileHeader = 14;
constexpr std::size_t kBmpInfoHeader = 40;
// Four bytes a colour make 1024, so the shortest BMP accepted has 14 + 40 + 1024 = 1078 bytes.
constexpr std::size_t kBmpColourTable = 4 * CPalId::kEntries;
constexpr std::size_t kPcxHeader = 128;
constexpr std::size_t kPcxPalette = 3 * CPalId::kEntries;

// Built byte by byte, so p needs no alignment; the casts come before the shifts so that a high
// byte of 0x80 or more does not overflow an int.
DWORD Le32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }
WORD Le16(const BYTE* p) { return WORD(p[0] | p[1] << 8); }

}  // namespace

// In a destructor the virtual call stops at this class: an override of DeleteObject in a derived
// class is not reached.
CPalId::~CPalId() { DeleteObject(); }

void CPalId::Build(std::array<XPaletteEntry, kEntries> entries) {
  std::array<PALETTEENTRY, kEntries> pal;
  for (int i = 0; i < kEntries; ++i) {
    const XPaletteEntry& e = entries[std::size_t(i)];
    pal[std::size_t(i)] = PALETTEENTRY{e.red, e.green, e.blue, 0};
  }
  // On a palette display the static colours take their places and the rest is reserved, so
  // that the realised palette maps one to one onto the device palette.
  if (HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr)) {
    if (GetDeviceCaps(ic, RASTERCAPS) & RC_PALETTE) {
      // Must come before the new palette is realised, which then finds the free entries empty and
      // takes them in order.
      ResetSystemPalette();
      if (HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr)) {
        GetSystemPaletteEntries(dc, 0, kFirstReserved, &pal[0]);
        // The upper static colours: 256 - 245 - 1 = 10 entries, from 246 on.
        GetSystemPaletteEntries(dc, kLastReserved + 1, kEntries - kLastReserved - 1, &pal[kLastReserved + 1]);
        DeleteDC(dc);
      }
      // AnimatePalette changes only entries with this flag, so fades and LoadReservedColors depend
      // on it.
      for (int i = kFirstReserved; i <= kLastReserved; ++i) pal[std::size_t(i)].peFlags = PC_RESERVED;
    }
    DeleteDC(ic);
  }
  // The new handle is made before the old one is deleted, so a failure throws with the old palette
  // still in place.
  HPALETTE h = CreatePalette(pal.data(), kEntries);
  if (!h) ThrowMemory();
  DeleteObject();  // a build on a palette that exists replaces it
  m_hPalette = h;
}

void CPalId::CreateFromRGB(const BYTE* rgb) {
  std::array<XPaletteEntry, kEntries> e;
  for (int i = 0; i < kEntries; ++i) e[std::size_t(i)] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 0};
  Build(e);
}

void CPalId::CreateFromQuads(const XColorQuad* q) {
  std::array<XPaletteEntry, kEntries> e;
  for (int i = 0; i < kEntries; ++i) e[std::size_t(i)] = {q[i].red, q[i].green, q[i].blue, 0};
  Build(e);
}

void CPalId::CreateFromTriples(const XRGB* t) {
  std::array<XPaletteEntry, kEntries> e;
  for (int i = 0; i < kEntries; ++i) e[std::size_t(i)] = {t[i].red, t[i].green, t[i].blue, 0};
  Build(e);
}

// `count` bounds the index and is not a number of entries from 10: with 20, entries 10 to 19 are
// replaced; with 10 or less, none. `colors` is indexed from 0, so its first ten places must exist
// though they are skipped.
bool CPalId::LoadReservedColors(const RGBQUAD* colors, int count, HDC dc) {
  // Starts all black, which is what entries the caller does not supply become on a first build; an
  // existing palette's own colours are read over it.
  std::array<XColorQuad, kEntries> quads{};
  const bool existed = IsValid();
  if (existed) GetQuads(quads.data());
  for (int i = kFirstReserved; colors != nullptr && i <= kLastReserved && i < count; ++i) {
    const RGBQUAD& c = colors[i];
    quads[std::size_t(i)] = XColorQuad{c.rgbBlue, c.rgbGreen, c.rgbRed, 0};
  }
  if (!existed) {
    CreateFromQuads(quads.data());
    return true;
  }
  // The entries of an identity palette are reserved: animating them changes the display.
  std::array<PALETTEENTRY, kEntries> entries{};
  for (int i = 0; i < kEntries; ++i) {
    const XColorQuad& q = quads[std::size_t(i)];
    entries[std::size_t(i)] = PALETTEENTRY{q.red, q.green, q.blue, PC_RESERVED};
  }
  if (dc != nullptr) ::SelectPalette(dc, m_hPalette, TRUE);
  // Passes 245 - 10 + 1 = 236 entries, with the source pointer moved to entry 10 to match the
  // start index.
  AnimatePalette(m_hPalette, kFirstReserved, kLastReserved - kFirstReserved + 1, &entries[kFirstReserved]);
  return false;
}

void CPalId::CreateFromFile(const XString& fileName, int kind) {
  if (kind == 1) ReadBmpPalette(fileName);
  else if (kind == 2) ReadPcxPalette(fileName);
}

void CPalId::CreateFromSystemPalette() {
  // The colours are read before Build, because Build blackens the system's free entries on a
  // palette display.
  std::array<XPaletteEntry, kEntries> e;
  ReadSystemPaletteEntries(e.data());
  Build(e);
}

void CPalId::DeleteObject() {
  if (!m_hPalette) return;
  ::DeleteObject(m_hPalette);
  m_hPalette = nullptr;
}

void CPalId::GetQuads(XColorQuad* out) const {
  if (!m_hPalette) return;
  PALETTEENTRY e[kEntries];
  UINT n = GetPaletteEntries(m_hPalette, 0, kEntries, e);
  for (UINT i = 0; i < n; ++i) out[i] = {e[i].peBlue, e[i].peGreen, e[i].peRed, 0};
}

UINT CPalId::GetEntries(UINT first, UINT count, XPaletteEntry* out) const {
  if (!m_hPalette || first >= UINT(kEntries)) return 0;
  PALETTEENTRY e[kEntries];
  // The count is capped at 256 to fit the local buffer.
  UINT n = GetPaletteEntries(m_hPalette, first, count < UINT(kEntries) ? count : UINT(kEntries), e);
  for (UINT i = 0; i < n; ++i) out[i] = {e[i].peRed, e[i].peGreen, e[i].peBlue, e[i].peFlags};
  return n;
}

void CPalId::ThrowMemory() const { throw CMemoryException(); }
void CPalId::ThrowResource() const { throw CResourceException(); }

std::array<XColorQuad, CPalId::kEntries> CPalId::ParseBmpPalette(const BYTE* d, std::size_t size) {
  if (!d || size < kBmpFileHeader + kBmpInfoHeader + kBmpColourTable)
    throw CResourceException("bitmap file too short for a 256-colour table");
  if (d[0] != 'B' || d[1] != 'M') throw CResourceException("not a bitmap file");
  const BYTE* info = d + kBmpFileHeader;
  // The 40-byte header fixes the colour table at byte 54; the bits per pixel stand 14 bytes into
  // the header.
  if (Le32(info) != kBmpInfoHeader || Le16(info + 14) != 8)
    throw CResourceException("not an 8-bit bitmap with a 40-byte header");
  std::array<XColorQuad, kEntries> q;
  const BYTE* t = info + kBmpInfoHeader;
  for (int i = 0; i < kEntries; ++i) q[std::size_t(i)] = {t[4 * i], t[4 * i + 1], t[4 * i + 2], t[4 * i + 3]};
  return q;
}

std::array<XColorQuad, CPalId::kEntries> CPalId::ParsePcxPalette(const BYTE* d, std::size_t size) {
  // The least size, 128 + 1 + 768 = 897, also keeps the marker's index below from wrapping or
  // falling inside the header.
  if (!d || size < kPcxHeader + 1 + kPcxPalette) throw CResourceException("PCX file too short for a palette");
  if (d[0] != 0x0A || d[3] != 8) throw CResourceException("not an 8-bit PCX file");
  if (d[size - kPcxPalette - 1] != 0x0C) throw CResourceException("PCX file without a closing palette");
  std::array<XColorQuad, kEntries> q;
  // The palette is the last 768 bytes: in a file of 1000 bytes it starts at 232, with the marker
  // at 231.
  const BYTE* t = d + size - kPcxPalette;
  for (int i = 0; i < kEntries; ++i) q[std::size_t(i)] = {t[3 * i + 2], t[3 * i + 1], t[3 * i], 0};
  return q;
}

std::vector<BYTE> ReadPaletteFileBytes(const XString& fileName) {
  platform::MappedPath mapped = platform::CurrentMachine().Map(fileName);
  if (mapped.error != 0 || !mapped.exists || mapped.isDirectory)
    throw CResourceException("cannot open " + fileName);
  std::FILE* f = std::fopen(mapped.host.c_str(), "rb");
  if (!f) throw CResourceException("cannot open " + fileName);
  std::vector<BYTE> bytes;
  BYTE buf[4096];
  bool failed = false;
  for (;;) {
    std::size_t n = std::fread(buf, 1, sizeof buf, f);
    bytes.insert(bytes.end(), buf, buf + n);
    // A short read means end of file or an error, and ferror must tell them apart before fclose. A
    // file of exactly 4096 bytes takes a second read, which returns 0.
    if (n < sizeof buf) {
      failed = std::ferror(f) != 0;
      break;
    }
  }
  std::fclose(f);
  if (failed) throw CResourceException("cannot read " + fileName);
  return bytes;
}

void CPalId::ReadBmpPalette(const XString& fileName) {
  std::vector<BYTE> bytes = ReadPaletteFileBytes(fileName);
  std::array<XColorQuad, kEntries> q = ParseBmpPalette(bytes.data(), bytes.size());
  CreateFromQuads(q.data());
}

void CPalId::ReadPcxPalette(const XString& fileName) {
  std::vector<BYTE> bytes = ReadPaletteFileBytes(fileName);
  std::array<XColorQuad, kEntries> q = ParsePcxPalette(bytes.data(), bytes.size());
  CreateFromQuads(q.data());
}

void ResetSystemPalette() {
  HDC screen = CreateScreenDC();
  if (!screen) return;
  std::array<PALETTEENTRY, CPalId::kEntries> black;
  // Without PC_NOCOLLAPSE the equal blacks would all be matched to one system entry instead of
  // each claiming its own.
  black.fill(PALETTEENTRY{0, 0, 0, PC_NOCOLLAPSE});
  if (HPALETTE tmp = CreatePalette(black.data(), CPalId::kEntries)) {
    HPALETTE old = SelectPalette(screen, tmp, FALSE);
    RealizePalette(screen);
    // The old palette goes back first, since a palette must not be deleted while selected into a
    // device context.
    SelectPalette(screen, old, FALSE);
    ::DeleteObject(tmp);
  }
  DeleteDC(screen);
}
