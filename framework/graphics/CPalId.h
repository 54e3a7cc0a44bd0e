// The program's 256-entry logical palette for a 256-colour display, built as an identity
// palette: entries 0-9 and 246-255 are the display's static colours, entries 10-245 carry the
// picture's colours flagged PC_RESERVED, so that once realised each entry maps onto the
// hardware entry of the same index and palette fades can animate the middle 236.
#pragma once
#include "framework/core/XString.h"
#include "framework/formats/XColorQuad.h"
#include "framework/graphics/XRGB.h"
#include "platform/gdi/Palette.h"
#include "platform/base/WinTypes.h"

#include <array>
#include <cstddef>
#include <vector>

struct RGBQUAD;

class CPalId {
 public:
  static constexpr int kEntries = 256;
  static constexpr int kFirstReserved = 10;
  static constexpr int kLastReserved = 245;

  CPalId() = default;
  virtual ~CPalId();
  CPalId(const CPalId&) = delete;
  CPalId& operator=(const CPalId&) = delete;

  // Builds from 256 colours: red, green, blue triples (a PCX palette); blue, green, red, spare
  // quads (a bitmap's colour table); blue, green, red triples (XRGB).
  virtual void CreateFromRGB(const BYTE* rgbTriples);
  virtual void CreateFromQuads(const XColorQuad* quads);
  virtual void CreateFromTriples(const XRGB* triples);
  // Kind 1: the colour table of a BMP file; kind 2: the palette at the end of a PCX file; any
  // other kind: nothing.
  virtual void CreateFromFile(const XString& fileName, int kind);
  // From the 256 current system palette entries, flags cleared.
  virtual void CreateFromSystemPalette();

  void CreateRGB(const BYTE* rgbTriples) { CreateFromRGB(rgbTriples); }
  void CreateQuads(const XColorQuad* quads) { CreateFromQuads(quads); }
  void CreateTriples(const XRGB* triples) { CreateFromTriples(triples); }
  void Load(XString fileName, int kind) { CreateFromFile(fileName, kind); }
  void CreateSystem() { CreateFromSystemPalette(); }

  virtual void DeleteObject();
  void Delete() { DeleteObject(); }

  // The 256 entries as blue, green, red, 0; without a palette the output is left alone.
  virtual void GetQuads(XColorQuad* out) const;
  // The application palette's road for new colours: entries 10 to 245 of `colors` (`count`
  // 4-byte colours; null passes none) replace the palette's. Without a palette it is created,
  // with the static colours at both ends, and the answer is true; otherwise the reserved
  // entries are animated to the new colours (the palette selected into `dc` first, when one is
  // given, so that the change reaches the display at once) and the answer is false.
  bool LoadReservedColors(const RGBQUAD* colors, int count, HDC dc);
  // GetPaletteEntries: copies up to `count` entries from `first`; answers how many (0 without
  // a palette).
  UINT GetEntries(UINT first, UINT count, XPaletteEntry* out) const;

  bool IsValid() const { return m_hPalette != nullptr; }
  // The GDI palette, null before a build.
  HPALETTE GetSafeHandle() const { return m_hPalette; }
  operator HPALETTE() const { return m_hPalette; }
  bool HasPalette() const { return IsValid(); }
  bool IsReady() const { return IsValid(); }

  virtual void ReadBmpPalette(const XString& fileName);
  virtual void ReadPcxPalette(const XString& fileName);

  [[noreturn]] void ThrowMemory() const;
  [[noreturn]] void ThrowResource() const;

  // The checked parsers behind the two file readers: the 256 colour quads of a BMP file or of
  // a PCX file's closing palette. Throw CResourceException for a file that is too short or
  // whose headers do not describe an 8-bit picture with that palette.
  static std::array<XColorQuad, kEntries> ParseBmpPalette(const BYTE* data, std::size_t size);
  static std::array<XColorQuad, kEntries> ParsePcxPalette(const BYTE* data, std::size_t size);

 private:
  // Turns the input colours into the palette: static colours and PC_RESERVED on a palette
  // display, the colours as given elsewhere.
  void Build(std::array<XPaletteEntry, kEntries> entries);

  HPALETTE m_hPalette = nullptr;
};

// Empties the system palette's 236 free entries (a realised palette of 256 black entries
// flagged PC_NOCOLLAPSE) so that the next palette realised takes them in order.
void ResetSystemPalette();

// Reads a whole file named by its Windows path; CResourceException when it cannot be opened
// or read.
std::vector<BYTE> ReadPaletteFileBytes(const XString& fileName);
