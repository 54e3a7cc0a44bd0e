// The style of drawn text: up to 255 colour pairs (glyph colour -> drawn colour), an underline
// flag and a character count that says for how many more glyphs or objects the map stays in
// force (0 or -1: until it is replaced; after the first glyph a 0 reads -1).
#pragma once
#include "platform/base/WinTypes.h"

#include <array>

class CTextColorMap {
 public:
  static constexpr int kMaxPairs = 255;

  CTextColorMap() = default;
  // Copies the pairs; the underline flag and the count start cleared.
  CTextColorMap(const CTextColorMap& other);
  CTextColorMap& operator=(const CTextColorMap& other);

  // Replaces the drawn colour of an existing pair, else appends one. 0 and no change when the
  // map already holds 255 pairs and `from` is new, else 1.
  int SetMapping(BYTE from, BYTE to);
  // The colours of a pair, the index clamped to the pairs (0 for an empty map).
  BYTE GetFrom(int index) const;
  BYTE GetTo(int index) const;
  // The drawn colour of a glyph colour: its pair's, else itself.
  BYTE Map(BYTE colour) const;
  // Every colour mapped: 256 entries for straight use while drawing.
  const std::array<BYTE, 256>& GetTable() const;
  // Empties the map, with its underline flag and count.
  void Clear();

  int GetPairCount() const { return pairs_; }
  bool HasPairs() const { return pairs_ > 0; }
  bool GetUnderline() const { return underline_ != 0; }
  void SetUnderline(bool on) { underline_ = on ? 1 : 0; }
  LONG GetCount() const { return count_; }
  void SetCount(LONG count) { count_ = count; }

 private:
  void CopyPairs(const CTextColorMap& other);

  std::array<BYTE, 256> from_{};
  std::array<BYTE, 256> to_{};
  SHORT pairs_ = 0;
  LONG underline_ = 0;
  LONG count_ = 0;
  mutable std::array<BYTE, 256> table_{};
  mutable bool tableValid_ = false;
};

// A map kept whole (pairs, underline flag and count, which copying leaves out) to be put back
// later, as drawing code does with a shared font's maps.
struct CTextColorMapState {
  explicit CTextColorMapState(const CTextColorMap& m) : pairs(m), underline(m.GetUnderline()), count(m.GetCount()) {}
  void PutBack(CTextColorMap& m) const {
    m = pairs;
    m.SetUnderline(underline);
    m.SetCount(count);
  }
  CTextColorMap pairs;
  bool underline;
  LONG count;
};
