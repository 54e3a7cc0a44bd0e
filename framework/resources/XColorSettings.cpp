/*
 * Turns three settings texts into colour factors that are always within 0.1 and 5.0. A reader
 * supplies the texts, either an installed one or the machine settings, and each number is narrowed
 * to single precision before the clamp.
 */
#include "framework/resources/XColorSettings.h"

#include "framework/core/XNumberText.h"
#include "framework/settings/XPrefs.h"
#include "platform/base/Exceptions.h"

#include <cfloat>
#include <cmath>

namespace {

XColorSettingReader& InstalledReader() {
  static XColorSettingReader reader;
  return reader;
}

// The machine settings, read as text with an empty default.
std::optional<XString> DefaultReader(UINT sectionId, UINT keyId) {
  try {
    return GetMachinePrefs().GetString(sectionId, keyId, XString());
  } catch (const CException&) {
    return std::nullopt;
  }
}

// Converting a double beyond the range of float is undefined in C++, so such values become
// infinities first. A text of 1e300 thus ends as 5.0 after the clamp, and -1e300 as 0.1.
float ToSingle(double d) {
  if (std::isnan(d)) return NAN;
  if (d > double(FLT_MAX)) return INFINITY;
  if (d < -double(FLT_MAX)) return -INFINITY;
  return float(d);
}

float Clamp(float m) {
  if (!(m <= 5.0f)) return 5.0f;  // not-a-number counts as above
  if (m < 0.1f) return 0.1f;
  return m;
}

}  // namespace

XColorMultipliers ReadColorMultipliers(const XColorSettingReader& read) {
  XColorMultipliers m;
  float* factors[3] = {&m.red, &m.green, &m.blue};
  const UINT keys[3] = {kRedMultiplierKeyId, kGreenMultiplierKeyId, kBlueMultiplierKeyId};
  for (int i = 0; i < 3; ++i) {
    std::optional<XString> text = read(kSpecialSectionId, keys[i]);
    if (!text) break;
    if (text->empty()) {
      *factors[i] = 1.15f;
      continue;
    }
    try {
      *factors[i] = ToSingle(TextToDouble(*text, ' '));
    } catch (const CException&) {
      break;
    }
  }
  // Clamping runs even after an early stop; the factors not reached keep 1.0, which it leaves
  // unchanged.
  m.red = Clamp(m.red);
  m.green = Clamp(m.green);
  m.blue = Clamp(m.blue);
  return m;
}

XColorMultipliers ReadColorMultipliers() {
  const XColorSettingReader& r = InstalledReader();
  return r ? ReadColorMultipliers(r) : ReadColorMultipliers(DefaultReader);
}

void SetColorSettingReader(XColorSettingReader read) { InstalledReader() = std::move(read); }
