// libFuzzer target: the 'PAL ' colour-table reader on arbitrary bytes.
#include "framework/resources/XColors.h"
#include "framework/formats/XPalFormat.h"

#include "platform/base/Exceptions.h"

#include <cstdint>

// Reads the input as a colour table and, if that succeeds, stores the entries in an XColors; a
// CException counts as a normal refusal.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    XColorQuad out[256];
    XColorMultipliers m{1.15f, 5.0f, 0.1f};
    int n = ReadPalColors(data, size, m, out);
    XColors table;
    table.SetColors(out, n, 0);
  } catch (const CException&) {
  }
  return 0;
}
