// A clip's pictures in the colours of the display: each picture becomes device indices for the
// target palette (the palette MCI_SETVIDEO gave, or the device palette). 8-bit frames drawn in
// a given palette keep their indices (the program hands a clip made in its palette that
// palette, whose colours may be brightened from the clip's own); other 8-bit frames keep an
// index whose colour is the target's at the same index, and any other colour takes the nearest
// target colour (squared distance, ties to the lowest index), as 24-bit frames do. The tables
// are cached: the 256 entries of an 8-bit frame's palette while that palette and the target
// stay the same, and the 32768 colours of 15 bits for 24-bit frames, filled as they are met,
// while the target stays the same.
#pragma once
#include "platform/media/AviClip.h"

#include <array>
#include <cstdint>
#include <vector>

namespace platform::media {

struct ClipTarget {
  std::vector<ClipRgb> colours;  // the target's entries
  std::vector<BYTE> device;      // each entry's device index
  bool keepIndices = false;      // 8-bit frames draw their indices in this palette
};

class ClipColours {
 public:
  // Sets the target; the tables stay while it is the same.
  void SetTarget(const ClipTarget& target);
  // The picture as device indices (width x height, rows top-down).
  void Map(const ClipPicture& picture, std::vector<BYTE>& out);
  // How often a table was made again (tests of the cache).
  int IndexTableBuilds() const { return indexBuilds_; }
  int ColourTableResets() const { return colourResets_; }

 private:
  BYTE Nearest(ClipRgb c) const;
  void BuildIndexTable(const std::array<ClipRgb, 256>& palette);

  ClipTarget target_;
  std::uint64_t targetKey_ = 0;
  bool haveTarget_ = false;
  std::uint64_t indexKey_ = 0;
  bool haveIndexTable_ = false;
  std::array<BYTE, 256> indexTable_{};
  std::vector<std::int16_t> colourTable_;  // 15-bit colour -> device index, -1 not yet known
  int indexBuilds_ = 0;
  int colourResets_ = 0;
};

}  // namespace platform::media
