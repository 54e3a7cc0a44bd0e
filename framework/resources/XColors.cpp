/*
 * Fills colour tables from the system palette, an initialiser or a caller's entries, and keeps the
 * change stamp in step with the contents. Changes draw on one process-wide counter, and a given id
 * then replaces the counter's value; CompareColors relies on knowing which of the two a stamp is.
 */
#include "framework/resources/XColors.h"

#include "framework/resources/XSystemPalette.h"
#include "framework/resources/XColorsInitter.h"
#include "platform/base/Exceptions.h"

#include <cstring>

namespace {

DWORD g_stampCounter = 1;

DWORD ColourValue(const XColorQuad& q) {
  return (DWORD(q.red) << 16) | (DWORD(q.green) << 8) | DWORD(q.blue);
}

// Unlike ColourValue this includes the spare byte, so a change of spare alone takes a new stamp
// although CompareColors still finds the tables equal.
bool SameColour(const XColorQuad& a, const XColorQuad& b) {
  return a.blue == b.blue && a.green == b.green && a.red == b.red && a.spare == b.spare;
}

}  // namespace

DWORD XColors::NextStamp() {
  DWORD v = g_stampCounter++;
  if (g_stampCounter == 0) g_stampCounter = 1;  // 0 means "no stamp"
  return v;
}

void XColors::TakeNewStamp() {
  m_stamp = NextStamp();
  m_stampIsId = false;
}

XColors::XColors() {
  XPaletteEntry sys[256];
  ReadSystemPaletteEntries(sys);
  for (int i = 0; i < kMaxEntries; ++i)
    m_entries[std::size_t(i)] = XColorQuad{sys[i].blue, sys[i].green, sys[i].red, 0};
  m_count = kMaxEntries;
  TakeNewStamp();
}

XColors::XColors(XColorsInitter& initter) {
  // Taken before Init, so the table has a valid stamp even if the initialiser changes nothing.
  TakeNewStamp();
  initter.Init(*this);
}

XColors::XColors(LONG paletteId) {
  std::unique_ptr<XColorsInitter> initter = CreateColorsInitter(paletteId);
  if (!initter) throw CResourceException();
  TakeNewStamp();
  initter->Init(*this);  // an exception deletes the initialiser on its way out
}

void XColors::SetColors(const XColorQuad* entries, int count, DWORD stampId) {
  if (count < 0) count = 0;
  if (count > kMaxEntries) count = kMaxEntries;
  if (count != m_count) {
    m_count = SHORT(count);
    TakeNewStamp();
  }
  for (int i = 0; i < count; ++i) {
    // Each differing entry draws its own stamp: three changed colours advance the counter by
    // three, and equal contents by none.
    if (!SameColour(m_entries[std::size_t(i)], entries[i])) {
      m_entries[std::size_t(i)] = entries[i];
      TakeNewStamp();
    }
  }
  SetStamp(stampId);
}

DWORD XColors::SetStamp(DWORD value) {
  if (value != 0) {
    m_stamp = value;
    m_stampIsId = true;
  }
  return value;
}

int CompareColors(const XColors& a, const XColors& b) {
  if (b.GetCount() < a.GetCount()) return 1;
  if (b.GetCount() > a.GetCount()) return -1;
  // Counter stamps are unique to one set of contents; given ids are not, so those tables are
  // compared by their colours.
  if (a.GetStamp() == b.GetStamp() && a.HasCounterStamp() && b.HasCounterStamp()) return 0;
  for (int i = 0; i < a.GetCount(); ++i) {
    // Red weighs most: pure red is 16711680 and pure blue 255, so the table with the redder first
    // difference is the greater.
    DWORD va = ColourValue(a.GetEntry(i));
    DWORD vb = ColourValue(b.GetEntry(i));
    if (va != vb) return va < vb ? -1 : 1;
  }
  return 0;
}

int Luminance(const XColorQuad& c) {
  // The weights add up to 100, so white stays 255 and the result fits 0 to 255.
  return (int(c.red) * 30 + int(c.green) * 59 + int(c.blue) * 11) / 100;
}
