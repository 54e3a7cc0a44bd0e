// The sample work files that the test build makes with the work-file writer
// (MakeWorkSamples), for the tests of the readers and as seeds of their fuzz target: what
// each holds, so that a test can check what it reads.
#pragma once
#include "framework/formats/XWorkFileFormat.h"

#include <string>
#include <vector>

namespace work_samples {

inline constexpr char kKind[] = "Save Your Reelix";
inline constexpr char kOtherKind[] = "TCS Idea";
inline constexpr char kAuthor[] = "Ada";
inline constexpr char kData[] = "movie 1\r\nscene 2\r\n";

// The file names in the samples folder.
inline constexpr char kWithThumbnail[] = "thumb.rxv";      // kKind, kAuthor, a thumbnail, kData
inline constexpr char kWithoutThumbnail[] = "plain.rxv";   // kKind, no author, no thumbnail, kData
inline constexpr char kSwapped[] = "swapped.rxv";          // as kWithThumbnail, byte order 1
inline constexpr char kOtherKindFile[] = "idea.tcs";       // kOtherKind, kAuthor, a thumbnail
inline constexpr char kTruncated[] = "cut.rxv";            // kWithThumbnail cut inside its thumbnail
inline constexpr std::size_t kTruncatedSize = 2000;

// The thumbnail of the samples: a pattern that tells rows and columns apart.
inline BYTE ThumbnailPixel(LONG x, LONG y) { return BYTE(16 + (x * 3 + y * 7) % 200); }

inline std::vector<BYTE> Thumbnail() {
  std::vector<BYTE> rows(kThumbnailBytes);
  for (LONG y = 0; y < kThumbnailHeight; ++y) {
    for (LONG x = 0; x < kThumbnailWidth; ++x) rows[std::size_t(y * kThumbnailWidth + x)] = ThumbnailPixel(x, y);
  }
  return rows;
}

}  // namespace work_samples
