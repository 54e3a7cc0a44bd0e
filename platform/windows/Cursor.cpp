#include "platform/windows/Cursor.h"

#include "platform/backend/Backend.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace platform {
namespace {

struct CursorState {
  std::mutex mutex;
  std::map<int, std::unique_ptr<Cursor>> system;
  std::map<int, std::unique_ptr<Cursor>> program;
  // Replaced program cursors stay alive: handles to them may still be held.
  std::vector<std::unique_ptr<Cursor>> retired;
  HCURSOR current = nullptr;
  bool currentSet = false;
  int showCount = 0;
};

CursorState& C() {
  static CursorState s;
  return s;
}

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
        SetBit(img.xorMask, stride, x, y, true);  // white
      }
    }
  }
  return img;
}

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
  b.SetCursorImage(c->IsHostArrow() ? nullptr : &c->Image());
  b.SetCursorVisible(C().showCount >= 0);
}

}  // namespace

bool RegisterProgramCursor(int id, const CursorImage& image) {
  const int stride = ((image.width + 15) / 16) * 2;
  const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(std::max(image.height, 0));
  if (image.width <= 0 || image.height <= 0 || image.width > 256 || image.height > 256 ||
      image.andMask.size() != bytes || image.xorMask.size() != bytes) {
    return false;
  }
  CursorState& s = C();
  std::lock_guard lock(s.mutex);
  auto& slot = s.program[id];
  if (slot) s.retired.push_back(std::move(slot));
  slot = std::make_unique<Cursor>(id, false, image);
  return true;
}

void ForgetProgramCursors() {
  CursorState& s = C();
  std::lock_guard lock(s.mutex);
  for (auto& [id, c] : s.program) s.retired.push_back(std::move(c));
  s.program.clear();
  s.current = nullptr;
  s.currentSet = false;
  s.showCount = 0;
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

HCURSOR LoadCursor(HINSTANCE inst, int id) {
  std::lock_guard lock(C().mutex);
  if (inst == nullptr) return platform::System(id);
  auto it = C().program.find(id);
  return it == C().program.end() ? nullptr : it->second.get();
}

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
  platform::CurrentBackend().GetPointer().SetCursorVisible(count >= 0 && (cur != nullptr || !C().currentSet));
  return count;
}
