/*
 * Turns key messages into WM_COMMAND by comparing them with the entries of a table.
 * LoadAccelerators decodes a stored table once and keeps it, and TranslateAccelerator sends the
 * command of the first entry that matches. The modifier keys come from GetKeyState, so the key
 * messages must have been taken into that state before a table is tried.
 */
#include "platform/windows/Accelerators.h"

#include "platform/machine/ExeResources.h"
#include "platform/windows/Input.h"
#include "platform/windows/Window.h"

#include <map>
#include <memory>

namespace platform {
namespace {

constexpr WORD kLastEntry = 0x80;
constexpr std::size_t kRecordSize = 8;

WORD Le16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

bool Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

BYTE HeldModifiers() {
  BYTE held = 0;
  if (Down(VK_SHIFT)) held |= FSHIFT;
  if (Down(VK_CONTROL)) held |= FCONTROL;
  if (Down(VK_MENU)) held |= FALT;
  return held;
}

// The modifiers must be equal, not just present: an entry for Ctrl+S does not answer to
// Ctrl+Shift+S. FNOINVERT lies outside the mask and has no say. A character entry leaves Shift and
// Ctrl unchecked, as the character already reflects them.
bool Matches(const ACCEL& a, const MSG& msg) {
  constexpr BYTE kModifiers = FSHIFT | FCONTROL | FALT;
  if (a.fVirt & FVIRTKEY) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    return msg.wParam == a.key && (a.fVirt & kModifiers) == HeldModifiers();
  }
  // A character entry: the character itself, with Alt when the entry asks for it.
  if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR) return false;
  return msg.wParam == a.key && ((a.fVirt & FALT) != 0) == Down(VK_MENU);
}

}  // namespace

AcceleratorTable ReadAcceleratorTable(const BYTE* data, std::size_t size) {
  AcceleratorTable table;
  // A record is read when all its 8 bytes are there: 20 bytes without an end mark give two
  // entries. Null data gives an empty table.
  for (std::size_t at = 0; data != nullptr && at + kRecordSize <= size; at += kRecordSize) {
    const WORD flags = Le16(data + at);
    // The mask 0x7F takes the end mark off, so it never reaches the entry's flags.
    table.entries.push_back(ACCEL{static_cast<BYTE>(flags & 0x7F), Le16(data + at + 2), Le16(data + at + 4)});
    if (flags & kLastEntry) break;
  }
  return table;
}

}  // namespace platform

HACCEL LoadAccelerators(HINSTANCE, int id) {
  // Handles are the addresses of these tables; each table has its own allocation, so they stay
  // valid as the map grows.
  static std::map<int, std::unique_ptr<platform::AcceleratorTable>> loaded;
  if (auto it = loaded.find(id); it != loaded.end()) return it->second.get();
  const platform::ExeResource* r =
      platform::FindExeResource(platform::ExeResType::Accelerators, static_cast<UINT>(id));
  if (r == nullptr) return nullptr;
  auto table = std::make_unique<platform::AcceleratorTable>(platform::ReadAcceleratorTable(r->data, r->size));
  return (loaded[id] = std::move(table)).get();
}

int TranslateAccelerator(HWND window, HACCEL table, const MSG* msg) {
  if (table == nullptr || msg == nullptr || !IsWindow(window)) return 0;
  for (const ACCEL& a : table->entries) {
    if (!platform::Matches(a, *msg)) continue;
    // Command 100 arrives as 0x00010064. The handler may destroy the window, so it is not used
    // after this call.
    window->Send(WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
