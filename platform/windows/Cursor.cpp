/*
 * Keeps the system's and the program's cursors, decodes cursor files into AND and XOR masks, and
 * passes the chosen one to the backend's pointer. Handles are plain addresses of Cursor objects,
 * so no cursor is freed while the program runs: replaced ones move to a retired list. One shared
 * state, guarded by a mutex, holds the cursors, the current one and the show count. A program
 * cursor has to be registered before LoadCursor can find it.
 */
#include "platform/windows/Cursor.h"

#include "platform/machine/ExeResources.h"

#include "platform/backend/Backend.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace platform {
namespace {

struct CursorState {
  std::mutex mutex;
  // Filled on demand by System, while `program` holds what was registered.
  std::map<int, std::unique_ptr<Cursor>> system;
  std::map<int, std::unique_ptr<Cursor>> program;
  // Replaced program cursors stay alive: handles to them may still be held.
  std::vector<std::unique_ptr<Cursor>> retired;
  HCURSOR current = nullptr;
  // Tells "never set", which counts as the arrow, from "set to null", which means no cursor.
  bool currentSet = false;
  int showCount = 0;
};

CursorState& C() {
  static CursorState s;
  return s;
}

// The leftmost pixel is the highest bit of its byte: x = 10 is byte 1 of the row, bit 0x20.
void SetBit(std::vector<BYTE>& mask, int stride, int x, int y, bool on) {
  BYTE& b = mask[static_cast<size_t>(y * stride + x / 8)];
  const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
  b = on ? (b | bit) : (b & ~bit);
}

// The hourglass of the wait cursor: black outline, white glass, transparent around it.
CursorImage WaitImage() {
  CursorImage img;
  img.width = img.height = 32;
  img.hotX = 8;
  img.hotY = 11;
  const int stride = 4;
  img.andMask.assign(stride * 32, 0xFF);  // transparent
  img.xorMask.assign(stride * 32, 0x00);
  for (int y = 0; y < 22; ++y) {
    // Half width of the glass at this row: wide at the ends, narrow at the waist.
    const int fromMiddle = y < 11 ? 10 - y : y - 11;
    // Row 0 is 10 from the middle and gets half = 7, with edges at x = 0 and 15; the waist rows 10
    // and 11 get half = 1, with edges at 6 and 9.
    const int half = 1 + fromMiddle * 6 / 10;
    const int left = 8 - half - 1, right = 8 + half;
    const bool cap = y < 2 || y >= 20;
    for (int x = 0; x < 17; ++x) {
      const bool edge = x == left || x == right;
      const bool inside = x > left && x < right;
      if (cap && x >= 0 && x <= 16) {
        SetBit(img.andMask, stride, x, y, false);  // black
      } else if (edge) {
        SetBit(img.andMask, stride, x, y, false);
      } else if (inside) {
        SetBit(img.andMask, stride, x, y, false);
        // The two masks together give the colour: AND 1 with XOR 0 leaves the screen, AND 0 with
        // XOR 0 is black, AND 0 with XOR 1 is white.
        SetBit(img.xorMask, stride, x, y, true);  // white
      }
    }
  }
  return img;
}

// Makes a system cursor at its first use and answers the same object from then on, so handles can
// be compared. It changes the map without locking, so callers hold the mutex. An unknown id gives
// null and is not stored.
const Cursor* System(int id) {
  CursorState& s = C();
  auto it = s.system.find(id);
  if (it != s.system.end()) return it->second.get();
  switch (id) {
    case IDC_ARROW:
    case IDC_IBEAM:
    case IDC_CROSS:
    case IDC_UPARROW:
    case IDC_SIZENWSE:
    case IDC_SIZENESW:
    case IDC_SIZEWE:
    case IDC_SIZENS:
    case IDC_SIZEALL:
    case IDC_NO:
    case IDC_HAND:
      // The host's own arrow stands in for the shapes this program never shows.
      return s.system.emplace(id, std::make_unique<Cursor>(id, true, CursorImage{32, 32, 0, 0, {}, {}}))
          .first->second.get();
    case IDC_WAIT:
    case IDC_APPSTARTING:
      return s.system.emplace(id, std::make_unique<Cursor>(id, true, WaitImage())).first->second.get();
    default:
      return nullptr;
  }
}

void Show(HCURSOR c) {
  Pointer& b = CurrentBackend().GetPointer();
  if (!c) {
    b.SetCursorVisible(false);
    return;
  }
  // A null image asks the backend for the host's arrow. The cursor stays hidden while the show
  // count is negative, though its image is already set.
  b.SetCursorImage(c->IsHostArrow() ? nullptr : &c->Image());
  b.SetCursorVisible(C().showCount >= 0);
}

}  // namespace

bool RegisterProgramCursor(int id, const CursorImage& image) {
  // Rows are padded to 16 bits: a width of 17 takes 4 bytes a row, and a 32 by 32 image needs 128
  // bytes in each mask.
  const int stride = ((image.width + 15) / 16) * 2;
  const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(std::max(image.height, 0));
  if (image.width <= 0 || image.height <= 0 || image.width > 256 || image.height > 256 ||
      image.andMask.size() != bytes || image.xorMask.size() != bytes) {
    return false;
  }
  CursorState& s = C();
  std::lock_guard lock(s.mutex);
  auto& slot = s.program[id];
  // The old cursor moves away before the slot is filled again; overwriting it would free an object
  // that a handle may still point to.
  if (slot) s.retired.push_back(std::move(slot));
  slot = std::make_unique<Cursor>(id, false, image);
  return true;
}

// Puts the state back to "no cursor set" with a show count of 0. The cursors are retired and not
// freed, so handles from before still point to live objects, though LoadCursor no longer finds
// them.
void ForgetProgramCursors() {
  CursorState& s = C();
  std::lock_guard lock(s.mutex);
  for (auto& [id, c] : s.program) s.retired.push_back(std::move(c));
  s.program.clear();
  s.current = nullptr;
  s.currentSet = false;
  s.showCount = 0;
}

namespace {

DWORD Le32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }
WORD Le16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }

bool Bit(const BYTE* rows, std::size_t stride, int x, int y) {
  return (rows[stride * static_cast<std::size_t>(y) + static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1;
}

void SetBit(std::vector<BYTE>& rows, int stride, int x, int y) {
  rows[static_cast<std::size_t>(stride * y + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
}

}  // namespace

// Reads the first directory entry, checks the bitmap it points to, and turns the stored rows into
// the layout RegisterProgramCursor expects. All sizes are checked before any pixel is read, so a
// short or odd file gives nothing.
std::optional<CursorImage> ReadCursorFile(const BYTE* data, std::size_t size) {
  constexpr std::size_t kDir = 6, kEntry = 16, kHeader = 40;
  if (data == nullptr || size < kDir + kEntry || Le16(data) != 0 || Le16(data + 2) != 2 || Le16(data + 4) == 0) {
    return std::nullopt;
  }
  const BYTE* entry = data + kDir;
  const DWORD length = Le32(entry + 8), offset = Le32(entry + 12);
  // The offset is tested first so that the subtraction cannot wrap below zero.
  if (offset > size || length > size - offset || length < kHeader) return std::nullopt;
  const BYTE* bmp = data + offset;
  const LONG width = static_cast<LONG>(Le32(bmp + 4)), doubled = static_cast<LONG>(Le32(bmp + 8));
  if (Le32(bmp) != kHeader || Le16(bmp + 12) != 1 || Le16(bmp + 14) != 1 || Le32(bmp + 16) != 0) return std::nullopt;
  // The stored height covers both masks, one above the other, so it must be even: 64 stands for a
  // cursor 32 high.
  if (width <= 0 || width > 256 || doubled <= 0 || doubled % 2 != 0 || doubled / 2 > 256) return std::nullopt;
  const int w = static_cast<int>(width), h = static_cast<int>(doubled / 2);
  // File rows are padded to 32 bits but the result's rows to 16: a width of 16 takes 4 bytes a row
  // here and 2 in the result, so rows cannot be copied whole.
  const std::size_t stride = (static_cast<std::size_t>(w) + 31) / 32 * 4;
  const std::size_t colours = 2 * 4, maskBytes = stride * static_cast<std::size_t>(h);
  // A 32 by 32 cursor needs 40 + 8 + 2 * 128 = 304 bytes.
  if (length < kHeader + colours + 2 * maskBytes) return std::nullopt;
  const BYTE* table = bmp + kHeader;
  const BYTE* xorRows = table + colours;
  const BYTE* andRows = xorRows + maskBytes;
  // The colour table decides which index is white, since a file may list its two colours in either
  // order. A colour counts as white when its three channels add up to 384 or more.
  auto white = [&](int index) {
    const BYTE* c = table + 4 * index;
    return c[0] + c[1] + c[2] >= 3 * 128;
  };
  CursorImage image;
  image.width = w;
  image.height = h;
  // A hot spot outside the image is pulled back to the last column or row.
  image.hotX = std::min<int>(Le16(entry + 4), w - 1);
  image.hotY = std::min<int>(Le16(entry + 6), h - 1);
  const int outStride = (w + 15) / 16 * 2;
  image.andMask.assign(static_cast<std::size_t>(outStride * h), 0);
  image.xorMask.assign(image.andMask.size(), 0);
  for (int y = 0; y < h; ++y) {
    const int row = h - 1 - y;  // the file's rows run bottom-up
    for (int x = 0; x < w; ++x) {
      if (Bit(andRows, stride, x, row)) SetBit(image.andMask, outStride, x, y);
      if (white(Bit(xorRows, stride, x, row) ? 1 : 0)) SetBit(image.xorMask, outStride, x, y);
    }
  }
  return image;
}

bool RegisterCursorResource(int id) {
  const ExeResource* r = FindExeResource(ExeResType::Cursor, static_cast<UINT>(id));
  if (r == nullptr) return false;
  const std::optional<CursorImage> image = ReadCursorFile(r->data, r->size);
  return image && RegisterProgramCursor(id, *image);
}

std::string CursorName(const Cursor* c) {
  if (!c) return "none";
  if (!c->IsSystem()) return "program:" + std::to_string(c->Id());
  switch (c->Id()) {
    case IDC_ARROW: return "arrow";
    case IDC_WAIT: return "wait";
    case IDC_APPSTARTING: return "appstarting";
    case IDC_IBEAM: return "ibeam";
    case IDC_CROSS: return "cross";
    default: return "system:" + std::to_string(c->Id());
  }
}

}  // namespace platform

using platform::C;

// The lock covers the system branch too, because System may add to its map.
HCURSOR LoadCursor(HINSTANCE inst, int id) {
  std::lock_guard lock(C().mutex);
  if (inst == nullptr) return platform::System(id);
  auto it = C().program.find(id);
  return it == C().program.end() ? nullptr : it->second.get();
}

// The previous cursor is the arrow when none was set before. The lock ends before the backend is
// called.
HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old;
  {
    std::lock_guard lock(C().mutex);
    old = C().currentSet ? C().current : platform::System(IDC_ARROW);
    C().current = cursor;
    C().currentSet = true;
  }
  platform::Show(cursor);
  return old;
}

HCURSOR GetCursor() {
  std::lock_guard lock(C().mutex);
  return C().currentSet ? C().current : platform::System(IDC_ARROW);
}

int ShowCursor(BOOL show) {
  int count;
  HCURSOR cur;
  {
    std::lock_guard lock(C().mutex);
    C().showCount += show ? 1 : -1;
    count = C().showCount;
    cur = C().currentSet ? C().current : nullptr;
  }
  // Visible needs a count of 0 or more and a cursor that was not set to null: one hide from the
  // start gives -1 and hides it, and one show brings it back.
  platform::CurrentBackend().GetPointer().SetCursorVisible(count >= 0 && (cur != nullptr || !C().currentSet));
  return count;
}
