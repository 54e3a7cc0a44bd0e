// The accelerator-table reader meets any bytes: one entry an eight-byte record, ending at the
// record marked last or where the bytes end, and every key press or character matched against
// the table without reading past it.
#include "platform/windows/Accelerators.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform;
  const AcceleratorTable table = ReadAcceleratorTable(data, size);
  if (table.entries.size() > size / 8) __builtin_trap();
  for (const ACCEL& a : table.entries) {
    if (a.fVirt & 0x80) __builtin_trap();  // the last-record mark is not a key's flag
    // A table without a window to send to answers 0 for every message.
    for (UINT message : {WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR, WM_SYSCHAR}) {
      MSG m{};
      m.message = message;
      m.wParam = a.key;
      if (TranslateAccelerator(nullptr, &table, &m) != 0) __builtin_trap();
    }
  }
  return 0;
}
