/*
 * Decodes colour tables into colour quads, scaling each channel by a factor from the settings, and
 * encodes quads back without scaling. ReadColorMultipliers gets the factors from the installed
 * reader or the machine settings, and ReadPalColors applies them through MultiplyChannel. The
 * layout word means the same in both directions: 1 and 2 store red first, 3 and 4 blue first, and
 * odd layouts take three bytes per entry, even ones four.
 */
#include "framework/resources/XPalFormat.h"

#include "framework/core/XExceptions.h"
#include "framework/core/XNumberText.h"
#include "framework/core/XPrefs.h"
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
    // No value is different from an empty text: it stops the reading of factors, while an empty
    // text selects 1.15.
    return std::nullopt;
  }
}

WORD Le16(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }

// Converting a double outside the range of float is undefined, so such values become infinities
// first; Clamp then brings them to 5.0 or 0.1.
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
    // Ends the loop, so this factor and those after it keep their initial values: when green is
    // missing, blue is not asked for.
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
  m.red = Clamp(m.red);
  m.green = Clamp(m.green);
  m.blue = Clamp(m.blue);
  return m;
}

XColorMultipliers ReadColorMultipliers() {
  const XColorSettingReader& r = InstalledReader();
  return r ? ReadColorMultipliers(r) : ReadColorMultipliers(DefaultReader);
}

// An empty reader brings the machine settings back.
void SetColorSettingReader(XColorSettingReader read) { InstalledReader() = std::move(read); }

BYTE MultiplyChannel(BYTE channel, float multiplier) {
  // The product is formed from the single-precision factor without rounding it back to single
  // precision, then cut toward zero: 100 * 1.15f gives 114.
  double product = double(channel) * double(multiplier);
  // Limits come before the cast, because converting an out-of-range value to BYTE is undefined:
  // 200 * 1.5 is 300 and gives 255. The negated test also catches not-a-number.
  if (!(product < 255.0)) return 255;
  if (product <= 0.0) return 0;
  return BYTE(product);
}

// Returns the stored word as it is, up to 65535; ReadPalColors limits it to 256.
int PalEntryCount(const BYTE* data, std::size_t size) {
  if (!data || size < kPalHeaderSize) throw CResourceException("colour table shorter than its header");
  return Le16(data + 4);
}

int ReadPalColors(const BYTE* data, std::size_t size, const XColorMultipliers& m,
                  XColorQuad out[256]) {
  int count = PalEntryCount(data, size);
  if (count > 256) count = 256;
  // Entries past the count stay zero, as do all of them when the layout is unknown, which is not
  // treated as an error.
  for (int i = 0; i < 256; ++i) out[i] = XColorQuad{};
  WORD layout = Le16(data + 6);
  if (layout < 1 || layout > 4) return count;
  const std::size_t bytes = (layout == 1 || layout == 3) ? 3 : 4;
  // Tested against the limited count: 256 entries of three bytes need 768 bytes after the header.
  if ((size - kPalHeaderSize) / bytes < std::size_t(count))
    throw CResourceException("colour table entries pass the end of the data");
  const bool rgb = layout <= 2;
  const BYTE* p = data + kPalHeaderSize;
  for (int i = 0; i < count; ++i, p += bytes) {
    BYTE r = rgb ? p[0] : p[2];
    BYTE g = p[1];
    BYTE b = rgb ? p[2] : p[0];
    out[i] = XColorQuad{MultiplyChannel(b, m.blue), MultiplyChannel(g, m.green),
                        MultiplyChannel(r, m.red), 0};
  }
  return count;
}

WORD PalLayout(const BYTE* data, std::size_t size) {
  // Called for its null and length checks; the count is dropped.
  PalEntryCount(data, size);
  return Le16(data + 6);
}

std::vector<BYTE> EncodePal(const XColorQuad* colors, std::size_t count, WORD layout) {
  if (layout < 1 || layout > 4) throw CResourceException("colour table layout must be 1 to 4");
  if (count > 256) throw CResourceException("colour table of more than 256 colours");
  const std::size_t bytes = (layout == 1 || layout == 3) ? 3 : 4;
  const bool rgb = layout <= 2;
  std::vector<BYTE> out(kPalHeaderSize + count * bytes, 0);
  out[0] = 'P';
  out[1] = 'A';
  out[2] = 'L';
  out[3] = ' ';
  // Low byte first, as Le16 reads it: 256 entries are stored as 0, 1.
  out[4] = BYTE(count & 0xFF);
  out[5] = BYTE(count >> 8);
  out[6] = BYTE(layout);
  BYTE* p = out.data() + kPalHeaderSize;
  // The fourth byte of layouts 2 and 4 keeps the 0 from the vector's fill.
  for (std::size_t i = 0; i < count; ++i, p += bytes) {
    const XColorQuad& c = colors[i];
    p[0] = rgb ? c.red : c.blue;
    p[1] = c.green;
    p[2] = rgb ? c.blue : c.red;
  }
  return out;
}
