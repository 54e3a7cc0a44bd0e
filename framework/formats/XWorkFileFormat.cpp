/*
 * Turns a work-file header into bytes and reads one back. The writer appends the fields in file
 * order to one vector, while the reader walks the same order with a cursor that checks each field
 * against the bytes left and stops at the first one that fails. The byte-order byte comes before
 * the two sizes and decides how both sides lay them out, so it has to be known before either size
 * is handled.
 */
#include "framework/formats/XWorkFileFormat.h"

#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cstring>

namespace {

// Three NULs, the two format bytes, the byte-order byte and the two sizes.
constexpr std::size_t kFixedBytes = 14;

// Shifts the value out byte by byte, so the result does not depend on the machine's own byte
// order. The width 132 (0x84) becomes 84 00 00 00, or 00 00 00 84 when swapped.
void PutLong(std::vector<BYTE>& out, LONG value, bool swapped) {
  const DWORD v = static_cast<DWORD>(value);
  for (int i = 0; i < 4; ++i) {
    const int shift = 8 * (swapped ? 3 - i : i);
    out.push_back(BYTE((v >> shift) & 0xFF));
  }
}

void PutString(std::vector<BYTE>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

// A NUL inside a stored string would end the field early for the reader and shift every later
// field. Without a NUL, find answers npos and the whole text is kept.
std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

// A cursor over the bytes that answers how a field ended.
class Cursor {
 public:
  Cursor(const BYTE* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t Position() const { return at_; }
  std::size_t Left() const { return size_ - at_; }

  // A NUL-terminated text of at most maxLength characters.
  XWorkFileStatus Text(std::size_t maxLength, std::string& out) {
    // One byte more than maxLength, so that a text of exactly that length still finds its NUL:
    // with a bound of 300, a NUL at index 300 is accepted.
    const std::size_t window = std::min(Left(), maxLength + 1);
    const BYTE* start = data_ + at_;
    const void* nul = window ? std::memchr(start, 0, window) : nullptr;
    // With more than maxLength bytes left the text is certainly too long; with fewer, its NUL
    // could still follow. For the 9-character signature, 10 bytes without a NUL are bad and 9 are
    // truncated.
    if (!nul) return Left() > maxLength ? XWorkFileStatus::kBad : XWorkFileStatus::kTruncated;
    const std::size_t length = static_cast<std::size_t>(static_cast<const BYTE*>(nul) - start);
    out.assign(reinterpret_cast<const char*>(start), length);
    at_ += length + 1;
    return XWorkFileStatus::kOk;
  }

  bool Bytes(std::size_t count, const BYTE*& out) {
    // Compares with what is left instead of adding count to the position, so a huge count cannot
    // wrap. On failure neither the cursor nor out changes.
    if (Left() < count) return false;
    out = data_ + at_;
    at_ += count;
    return true;
  }

  bool Long(bool swapped, LONG& out) {
    const BYTE* b = nullptr;
    if (!Bytes(4, b)) return false;
    const DWORD v = swapped ? (DWORD(b[0]) << 24) | (DWORD(b[1]) << 16) | (DWORD(b[2]) << 8) | b[3]
                            : DWORD(b[0]) | (DWORD(b[1]) << 8) | (DWORD(b[2]) << 16) | (DWORD(b[3]) << 24);
    out = static_cast<LONG>(v);
    return true;
  }

 private:
  const BYTE* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Answers a fresh result, so fields read before the failure never reach the caller.
XWorkFileParse Failed(XWorkFileStatus status) {
  XWorkFileParse p;
  p.status = status;
  return p;
}

}  // namespace

// A kind of 8 characters, an empty author and a thumbnail give 9 + 8 + 0 + 14 + 13200 = 13231
// bytes.
std::size_t WorkFileHeaderSize(std::size_t kindLength, std::size_t authorLength, bool thumbnail) {
  return kWorkFileSignature.size() + kindLength + authorLength + kFixedBytes +
         (thumbnail ? kThumbnailBytes : 0);
}

std::size_t MaxWorkFileHeaderSize(std::size_t kindLength) {
  return WorkFileHeaderSize(kindLength, kMaxWorkFileAuthor, true);
}

std::vector<BYTE> EncodeWorkFileHeader(const XWorkFileHeader& header) {
  // The sizes written below are always 132 by 100 for a non-empty thumbnail, so any other length
  // would contradict the bytes that follow them.
  if (header.HasThumbnail() && header.thumbnail.size() != kThumbnailBytes) {
    throw CResourceException("work-file thumbnail is not 132 by 100");
  }
  const std::string_view kind = UpToNul(header.kind);
  const std::string_view author = UpToNul(header.author).substr(0, kMaxWorkFileAuthor);
  std::vector<BYTE> out;
  out.reserve(WorkFileHeaderSize(kind.size(), author.size(), header.HasThumbnail()));
  PutString(out, kWorkFileSignature);
  PutString(out, kind);
  out.push_back(header.format1);
  out.push_back(header.format2);
  out.push_back(header.byteOrder);
  PutString(out, author);
  const bool swapped = header.IsSwapped();
  PutLong(out, header.HasThumbnail() ? kThumbnailWidth : 0, swapped);
  PutLong(out, header.HasThumbnail() ? kThumbnailHeight : 0, swapped);
  out.insert(out.end(), header.thumbnail.begin(), header.thumbnail.end());
  return out;
}

XWorkFileParse ParseWorkFileHeader(const BYTE* data, std::size_t size, const std::string* expectedKind,
                                   bool pixels) {
  // Null data is read as no bytes at all, which ends as kTruncated at the signature.
  if (!data) size = 0;
  Cursor in(data, size);
  XWorkFileParse p;
  XWorkFileHeader& h = p.header;

  std::string signature;
  XWorkFileStatus s = in.Text(kWorkFileSignature.size(), signature);
  if (s != XWorkFileStatus::kOk) return Failed(s);
  if (signature != kWorkFileSignature) return Failed(XWorkFileStatus::kBad);

  // A known kind is its own bound: a longer one is refused while looking for its NUL, and one of
  // the same or a shorter length by the comparison.
  s = in.Text(expectedKind ? expectedKind->size() : kMaxWorkFileKind, h.kind);
  if (s != XWorkFileStatus::kOk) return Failed(s);
  if (expectedKind && h.kind != *expectedKind) return Failed(XWorkFileStatus::kBad);

  const BYTE* flags = nullptr;
  if (!in.Bytes(3, flags)) return Failed(XWorkFileStatus::kTruncated);
  h.format1 = flags[0];
  h.format2 = flags[1];
  h.byteOrder = flags[2];

  s = in.Text(kMaxWorkFileAuthor, h.author);
  if (s != XWorkFileStatus::kOk) return Failed(s);

  LONG width = 0, height = 0;
  if (!in.Long(h.IsSwapped(), width) || !in.Long(h.IsSwapped(), height)) {
    return Failed(XWorkFileStatus::kTruncated);
  }
  // Both sizes must be zero for an absent thumbnail; 132 by 0 is neither form and is bad.
  const bool none = width == 0 && height == 0;
  p.thumbnail = width == kThumbnailWidth && height == kThumbnailHeight;
  if (!none && !p.thumbnail) return Failed(XWorkFileStatus::kBad);
  if (p.thumbnail) {
    const BYTE* bits = nullptr;
    // The cursor moves past the pixels even when they are not copied, so size covers the whole
    // header either way.
    if (!in.Bytes(kThumbnailBytes, bits)) return Failed(XWorkFileStatus::kTruncated);
    if (pixels) h.thumbnail.assign(bits, bits + kThumbnailBytes);
  }
  p.status = XWorkFileStatus::kOk;
  p.size = in.Position();
  return p;
}
