// The header of a saved work (a movie, a tessellation idea): in file order, without padding,
//
//   "QV1-10-96" NUL | kind NUL | 1 | 0 | byte order | author NUL |
//   width (32-bit) | height (32-bit) | width x height thumbnail bytes
//
// then the activity's own data to the end of the file. The byte-order byte is 0 when the
// 32-bit fields (and the activity's data) are little-endian, as this program writes them; any
// other value means they are byte-swapped. The thumbnail is 132 by 100 palette indexes, rows
// from top to bottom without padding, or absent (width and height 0); it carries no colours.
//
// The reader trusts nothing: the signature, the kind and the author must end within their
// bounds (the author within 300 characters), the size must be exactly 132 by 100 or 0 by 0,
// and every length is checked against the bytes there are. It tells a header that runs past
// the end of the bytes (truncated) from one that can never be a header (bad).
#pragma once
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kWorkFileSignature = "QV1-10-96";
inline constexpr LONG kThumbnailWidth = 132;
inline constexpr LONG kThumbnailHeight = 100;
inline constexpr std::size_t kThumbnailBytes = std::size_t(kThumbnailWidth) * kThumbnailHeight;
// The longest author a header holds; the writer cuts a longer one.
inline constexpr std::size_t kMaxWorkFileAuthor = 300;
// The longest kind a reader that does not know the kind accepts (kinds are the activities'
// own short names).
inline constexpr std::size_t kMaxWorkFileKind = 255;

struct XWorkFileHeader {
  std::string kind;
  BYTE format1 = 1;
  BYTE format2 = 0;
  BYTE byteOrder = 0;  // 0: little-endian
  std::string author;
  // Empty, or exactly kThumbnailBytes: rows from top to bottom.
  std::vector<BYTE> thumbnail;

  bool HasThumbnail() const { return !thumbnail.empty(); }
  bool IsSwapped() const { return byteOrder != 0; }
};

// The header's length: the signature, kind and author with their NULs, the three single
// bytes, the two sizes and the thumbnail.
std::size_t WorkFileHeaderSize(std::size_t kindLength, std::size_t authorLength, bool thumbnail);
// The most bytes a header of a kind of that length can take (an author of 300 characters and
// a thumbnail): what a reader needs to look at.
std::size_t MaxWorkFileHeaderSize(std::size_t kindLength);

// The header's bytes. The kind and the author end at their first NUL; the author is cut to
// kMaxWorkFileAuthor bytes. The sizes are written byte-swapped when byteOrder is not 0. Throws
// CResourceException for a thumbnail that is neither empty nor kThumbnailBytes long.
std::vector<BYTE> EncodeWorkFileHeader(const XWorkFileHeader& header);

enum class XWorkFileStatus {
  kOk,
  kTruncated,  // the bytes end inside the header
  kBad,        // not a header of the kind: wrong signature or kind, an unbounded string, a bad size
};

struct XWorkFileParse {
  XWorkFileStatus status = XWorkFileStatus::kBad;
  XWorkFileHeader header;
  std::size_t size = 0;    // the header's length when status is kOk
  bool thumbnail = false;  // the header holds a thumbnail (in header.thumbnail when copied)
};

// Reads the header at the start of `data` (`size` bytes, of which only the header's are read).
// `expectedKind` null: any kind of at most kMaxWorkFileKind characters is taken (a walker over
// a work file in memory); else the kind must be that one. With pixels false the thumbnail's
// bytes are checked to be there but not copied. The format bytes are returned unchecked.
XWorkFileParse ParseWorkFileHeader(const BYTE* data, std::size_t size,
                                   const std::string* expectedKind, bool pixels = true);
