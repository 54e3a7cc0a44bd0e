// The program's colour table: up to 256 colours (blue, green, red, spare), a count and a
// change stamp that lets code tell cheaply whether two tables hold the same colours.
//
// Stamps come from two sources that never mix: the process-wide counter (every change of the
// contents or the count takes its next value, so two tables with the same counter stamp hold
// the same colours), and given stamp ids (a 'PAL ' table takes its resource id). Tables whose
// stamps are given ids are compared by their colours, because the same id can carry different
// colours (a palette reloaded after the colour multipliers changed).
#pragma once
#include "framework/formats/XColorQuad.h"
#include "platform/base/WinTypes.h"

#include <array>

class XColorsInitter;

class XColors {
 public:
  static constexpr int kMaxEntries = 256;

  // The system palette: count 256, the 256 system palette entries of the screen.
  XColors();
  // The colour table of the 'PAL ' resource (or other registered colour type) `paletteId`,
  // found through the colour-initialiser registry; none: CResourceException.
  explicit XColors(LONG paletteId);
  // The table `initter` fills.
  explicit XColors(XColorsInitter& initter);

  SHORT GetCount() const { return m_count; }
  DWORD GetStamp() const { return m_stamp; }
  // True when the stamp came from the process-wide counter (not from a given id).
  bool HasCounterStamp() const { return !m_stampIsId; }
  const XColorQuad& GetEntry(int i) const { return m_entries[std::size_t(i)]; }
  const XColorQuad* GetEntries() const { return m_entries.data(); }

  // Takes `count` entries (0 to 256). A count that differs from the table's takes a new
  // stamp, and so does every entry that differs; a stamp id that is not 0 then becomes the
  // stamp.
  void SetColors(const XColorQuad* entries, int count, DWORD stampId);
  // When `value` is not 0 it becomes the stamp. Answers `value`.
  DWORD SetStamp(DWORD value);

  // The next value of the process-wide stamp counter (also the change number of the
  // pixel-map colours).
  static DWORD NextStamp();

 private:
  void TakeNewStamp();

  std::array<XColorQuad, kMaxEntries> m_entries{};
  DWORD m_stamp = 0;
  SHORT m_count = 0;
  bool m_stampIsId = false;
};
static_assert(sizeof(XColors) == 1032, "a colour table is 1032 bytes");

// -1, 0 or 1: a table with fewer entries is smaller; equal counter stamps are equal tables;
// otherwise the entries in order as red * 65536 + green * 256 + blue (spare ignored).
int CompareColors(const XColors& a, const XColors& b);

// (red * 30 + green * 59 + blue * 11) / 100.
int Luminance(const XColorQuad& colour);
