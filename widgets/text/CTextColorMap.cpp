/*
 * Keeps a list of colour replacements and turns it on demand into a 256-entry lookup table.
 * Changes to the pairs only mark the table stale; the next GetTable or Map call rebuilds it,
 * starting from identity. The underline flag and count never affect the table.
 */
#include "widgets/text/CTextColorMap.h"

#include <algorithm>

CTextColorMap::CTextColorMap(const CTextColorMap& other) { CopyPairs(other); }

CTextColorMap& CTextColorMap::operator=(const CTextColorMap& other) {
  if (&other != this) CopyPairs(other);
  underline_ = 0;
  count_ = 0;
  return *this;
}

void CTextColorMap::CopyPairs(const CTextColorMap& other) {
  from_ = other.from_;
  to_ = other.to_;
  pairs_ = other.pairs_;
  tableValid_ = false;
}

int CTextColorMap::SetMapping(BYTE from, BYTE to) {
  for (int i = 0; i < pairs_; ++i) {
    if (from_[std::size_t(i)] != from) continue;
    to_[std::size_t(i)] = to;
    tableValid_ = false;
    return 1;
  }
  // Reached only by a new colour, so a full map still accepts changes to its existing pairs.
  if (pairs_ >= kMaxPairs) return 0;
  from_[std::size_t(pairs_)] = from;
  to_[std::size_t(pairs_)] = to;
  ++pairs_;
  tableValid_ = false;
  return 1;
}

BYTE CTextColorMap::GetFrom(int index) const {
  // The empty test must come first: std::clamp needs an upper bound, here pairs_ - 1, that is not
  // below 0.
  return pairs_ > 0 ? from_[std::size_t(std::clamp(index, 0, pairs_ - 1))] : 0;
}

BYTE CTextColorMap::GetTo(int index) const {
  return pairs_ > 0 ? to_[std::size_t(std::clamp(index, 0, pairs_ - 1))] : 0;
}

BYTE CTextColorMap::Map(BYTE colour) const { return GetTable()[colour]; }

const std::array<BYTE, 256>& CTextColorMap::GetTable() const {
  if (!tableValid_) {
    for (int c = 0; c < 256; ++c) table_[std::size_t(c)] = static_cast<BYTE>(c);
    for (int i = pairs_ - 1; i >= 0; --i) table_[from_[std::size_t(i)]] = to_[std::size_t(i)];
    tableValid_ = true;
  }
  return table_;
}

void CTextColorMap::Clear() {
  pairs_ = 0;
  underline_ = 0;
  count_ = 0;
  tableValid_ = false;
}
