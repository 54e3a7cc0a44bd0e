/*
 * Turns a picture into device indices by table lookup, so that the search for the nearest colour
 * runs once for a table entry and not for each pixel. SetTarget comes first: it fixes the colours
 * searched and drops the tables made for another target. Map then goes by the picture: an indexed
 * one passes through a 256-entry table built whole, any other through a 15-bit table whose slots
 * are filled on first use.
 */
#include "platform/media/ClipColours.h"

namespace platform::media {
namespace {

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

std::uint64_t KeyOf(const ClipTarget& t) {
  std::uint64_t h = t.colours.size() * 2 + (t.keepIndices ? 1 : 0);
  for (std::size_t i = 0; i < t.colours.size(); ++i) {
    const ClipRgb& c = t.colours[i];
    h = Mix(h, (std::uint64_t(c.r) << 24) | (std::uint64_t(c.g) << 16) | (std::uint64_t(c.b) << 8) |
                   (i < t.device.size() ? t.device[i] : 0));
  }
  return h;
}

std::uint64_t KeyOf(const std::array<ClipRgb, 256>& p) {
  std::uint64_t h = 256;
  for (const ClipRgb& c : p) h = Mix(h, (std::uint64_t(c.r) << 16) | (std::uint64_t(c.g) << 8) | c.b);
  return h;
}

}  // namespace

void ClipColours::SetTarget(const ClipTarget& target) {
  const std::uint64_t key = KeyOf(target);
  // The key gives a quick no; the full comparison after it decides, so two targets that share a
  // key are still told apart.
  if (haveTarget_ && key == targetKey_ && target.colours == target_.colours && target.device == target_.device &&
      target.keepIndices == target_.keepIndices) {
    return;
  }
  target_ = target;
  // Padding with zeros gives every colour a device entry, so Nearest and BuildIndexTable can use a
  // colour's index in both lists.
  target_.device.resize(target_.colours.size(), 0);
  targetKey_ = key;
  haveTarget_ = true;
  haveIndexTable_ = false;
  if (!colourTable_.empty()) ++colourResets_;
  colourTable_.clear();
}

BYTE ClipColours::Nearest(ClipRgb c) const {
  int best = 0;
  long bestDistance = -1;
  for (std::size_t i = 0; i < target_.colours.size(); ++i) {
    const ClipRgb& t = target_.colours[i];
    const long dr = long(t.r) - c.r, dg = long(t.g) - c.g, db = long(t.b) - c.b;
    const long d = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the first of equally near entries; -1 marks that none has been
    // measured yet.
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = int(i);
      if (d == 0) break;
    }
  }
  return target_.colours.empty() ? BYTE(0) : target_.device[std::size_t(best)];
}

void ClipColours::BuildIndexTable(const std::array<ClipRgb, 256>& palette) {
  ++indexBuilds_;
  for (std::size_t i = 0; i < 256; ++i) {
    // With keepIndices and 236 target colours, entry 10 takes device[10] whatever its colour,
    // while entry 240 lies past the end and is searched for.
    const bool same = i < target_.colours.size() && (target_.keepIndices || target_.colours[i] == palette[i]);
    indexTable_[i] = same ? target_.device[i] : Nearest(palette[i]);
  }
}

void ClipColours::Map(const ClipPicture& picture, std::vector<BYTE>& out) {
  const std::size_t count = std::size_t(picture.width) * std::size_t(picture.height);
  out.resize(count);
  if (picture.indexed) {
    const std::uint64_t key = KeyOf(picture.palette);
    if (!haveIndexTable_ || key != indexKey_) {
      BuildIndexTable(picture.palette);
      indexKey_ = key;
      haveIndexTable_ = true;
    }
    for (std::size_t i = 0; i < count && i < picture.pixels.size(); ++i) out[i] = indexTable_[picture.pixels[i]];
    return;
  }
  if (colourTable_.empty()) colourTable_.assign(32768, -1);
  for (std::size_t i = 0; i < count && 3 * i + 2 < picture.pixels.size(); ++i) {
    const BYTE* p = &picture.pixels[3 * i];
    // The top five bits of each channel make the slot number: (200, 100, 50) gives 25, 12 and 6,
    // so slot 25990, and the colour searched for is (204, 100, 52).
    const unsigned key = (unsigned(p[0] >> 3) << 10) | (unsigned(p[1] >> 3) << 5) | unsigned(p[2] >> 3);
    std::int16_t& slot = colourTable_[key];
    if (slot < 0) {
      // The colour in the middle of its 15-bit cell stands for the cell.
      const auto mid = [](unsigned c5) { return BYTE((c5 << 3) | 4); };
      slot = Nearest(ClipRgb{mid(key >> 10), mid((key >> 5) & 31), mid(key & 31)});
    }
    out[i] = BYTE(slot);
  }
}

}  // namespace platform::media
