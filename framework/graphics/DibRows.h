// The row kernels of the DIB copies: the transparent copy (zero bytes leave the destination),
// the mirrored copy, and the gather of a stretched copy through a column table. They take no
// branch on the pixels, so mixed art costs what plain art costs, and they work sixteen or
// thirty-two bytes at a time (AVX2 where the processor has it).
#pragma once
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dibrows {

// d[i] = s[i] where s[i] is not 0, for i < n.
void Transparent(BYTE* d, const BYTE* s, std::size_t n);
// d[i] = s[-i] for i < n; transparent: only where s[-i] is not 0.
void Mirrored(BYTE* d, const BYTE* s, std::size_t n, bool transparent);

// The gather of a stretched row, d[i] = row[columns[i]], planned once for a table of columns
// and then run for every row. Where sixteen neighbouring destination columns come from sixteen
// neighbouring source bytes or fewer (an enlargement, a mild reduction, mirrored or not), one
// load and one byte shuffle make them; elsewhere they are gathered one by one.
class ColumnGather {
 public:
  // columns[i] in [0, rowWidth) for i < n; rowWidth is the number of bytes readable at every
  // row pointer later given to Row.
  void Plan(const LONG* columns, std::size_t n, LONG rowWidth);
  // Writes the n gathered bytes to d; transparent: only those that are not 0.
  void Row(BYTE* d, const BYTE* row, bool transparent) const;

  // Sixteen destination columns of the plan.
  struct Block {
    std::uint32_t at;     // first destination column of the block
    std::uint32_t base;   // source column of the block's window (16 readable bytes)
    std::uint8_t mask[16];
    bool shuffled;        // false: gathered one by one
  };

 private:
  std::vector<LONG> columns_;
  std::vector<Block> blocks_;
  std::size_t n_ = 0;
  bool useShuffle_ = false;
};

}  // namespace dibrows
