// libFuzzer target: the 'OVL ' overlay reader on arbitrary bytes. A resource the check passes is
// converted to the reader's byte order and every row unpacked, whole and between two columns
// that cut its runs, into rows of the overlay's width only: a run that the check let through
// and that leaves its row or the resource is a fault the sanitizers see.
#include "framework/formats/XOverlayFormat.h"

#include "platform/base/Exceptions.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<BYTE> bytes(data, data + size);
  try {
    XOverlayLayout layout = ReadOverlayLayout(bytes.data(), bytes.size());
    SwapOverlayInPlace(bytes.data(), bytes.size(), layout);
    if (std::int64_t(layout.width) * layout.height > (1 << 22)) return 0;
    const XOverlayLayout again = ReadOverlayLayout(bytes.data(), bytes.size());
    if (again.swapped || again.width != layout.width || again.height != layout.height) __builtin_trap();
    std::vector<BYTE> row(std::size_t(layout.width));
    for (LONG y = -1; y <= layout.height; ++y) {
      UnpackOverlayRow(bytes.data(), bytes.size(), layout, y, row.data(), 0, layout.width);
      UnpackOverlayRow(bytes.data(), bytes.size(), layout, y, row.data(), layout.width / 3, layout.width - 1);
    }
  } catch (const CException&) {
  }
  return 0;
}
