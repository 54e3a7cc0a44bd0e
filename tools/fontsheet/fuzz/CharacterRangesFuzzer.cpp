// fontsheet's character ranges meet any text: a list of codes or a usage error, never more; a
// list read holds no code twice and never 255, and is what the ranges name, in order.
#include "tools/common/ToolFiles.h"
#include "tools/fontsheet/FontSheet.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<BYTE> codes;
  try {
    codes = fontsheet::ParseCharacterRanges(text);
  } catch (const tools::ToolUsageError&) {
    return 0;
  }
  std::set<BYTE> seen(codes.begin(), codes.end());
  if (codes.empty() || seen.size() != codes.size() || seen.count(0xFF)) __builtin_trap();
  // Written back as single codes, the list reads back the same.
  std::string single;
  for (BYTE c : codes) single += (single.empty() ? "" : ",") + std::to_string(c);
  if (fontsheet::ParseCharacterRanges(single) != codes) __builtin_trap();
  return 0;
}
