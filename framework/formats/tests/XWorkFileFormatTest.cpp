/*
 * Tests the work-file header from both sides: the bytes the writer lays down, and how the reader
 * answers good, damaged and cut input. The expected bytes are put together by hand from small
 * helpers, so a mistake shared by writer and reader still shows. The fields run signature, kind,
 * three format bytes, author, width, height and an optional thumbnail, with a NUL closing each
 * text. The reader must tell kBad, where the bytes present are already wrong, from kTruncated,
 * where they stop too early.
 */
#include "framework/formats/XWorkFileFormat.h"

#include "platform/base/Exceptions.h"
#include "samples/WorkSamples.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// A plain literal ends at its first NUL when it becomes a string_view, so text that contains or
// ends in a NUL has to be passed with an explicit length.
Bytes Of(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Lowest byte first, or highest first when swapped: 132 gives 84 00 00 00, or 00 00 00 84.
Bytes Long(DWORD v, bool swapped = false) {
  Bytes b;
  for (int i = 0; i < 4; ++i) b.push_back(BYTE(v >> (8 * (swapped ? 3 - i : i))));
  return b;
}

// The length of 10 counts the closing NUL, which belongs to the signature field.
const Bytes kSignature = Of(std::string_view("QV1-10-96\0", 10));
const std::string kKind = "Save Your Reelix";
const Bytes kKindField = Of(kKind) + Bytes{0};

XWorkFileHeader Header(const std::string& author, bool thumbnail, BYTE byteOrder = 0) {
  XWorkFileHeader h;
  h.kind = kKind;
  h.author = author;
  h.byteOrder = byteOrder;
  if (thumbnail) h.thumbnail = work_samples::Thumbnail();
  return h;
}

TEST(XWorkFileFormat, WritesTheFieldsInFileOrder) {
  const Bytes bytes = EncodeWorkFileHeader(Header("Ada", true));
  const Bytes front = kSignature + kKindField + Bytes{1, 0, 0} + Of("Ada") + Bytes{0} +
                      Bytes{0x84, 0, 0, 0, 0x64, 0, 0, 0};
  // The 14 is made of three closing NULs, three format bytes and two four-byte sizes; the 3 before
  // it is the length of "Ada". 13200 is 132 * 100, one byte for each thumbnail pixel.
  ASSERT_EQ(bytes.size(), 9 + kKind.size() + 3 + 14 + 13200);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(front.size())), front);
  EXPECT_EQ(Bytes(bytes.begin() + std::ptrdiff_t(front.size()), bytes.end()), work_samples::Thumbnail());
  EXPECT_EQ(bytes.size(), WorkFileHeaderSize(kKind.size(), 3, true));
  // Without thumbnail the sizes are 0 and no pixels follow; an empty author is one NUL.
  EXPECT_EQ(EncodeWorkFileHeader(Header("", false)),
            (kSignature + kKindField + Bytes{1, 0, 0, 0} + Long(0) + Long(0)));
  // The other byte order swaps the sizes.
  const Bytes swapped = EncodeWorkFileHeader(Header("", true, 1));
  // With an empty author the width starts at 10 + 17 + 3 + 1 = 31, and both sizes end at 39.
  EXPECT_EQ(Bytes(swapped.begin() + 31, swapped.begin() + 39), (Bytes{0, 0, 0, 0x84, 0, 0, 0, 0x64}));
}

TEST(XWorkFileFormat, CutsTheAuthorAndRefusesABadThumbnail) {
  const std::string longAuthor(400, 'a');
  const Bytes bytes = EncodeWorkFileHeader(Header(longAuthor, false));
  EXPECT_EQ(bytes.size(), WorkFileHeaderSize(kKind.size(), kMaxWorkFileAuthor, false));
  // The author field ends at a NUL, so an author with one inside is written only up to it: four
  // characters in, two out.
  EXPECT_EQ(EncodeWorkFileHeader(Header(std::string("Ad\0a", 4), false)).size(),
            WorkFileHeaderSize(kKind.size(), 2, false));
  XWorkFileHeader h = Header("", false);
  // A thumbnail is either empty or complete; 100 bytes are neither.
  h.thumbnail.assign(100, 1);
  EXPECT_THROW(EncodeWorkFileHeader(h), CResourceException);
}

TEST(XWorkFileFormat, ReadsBackWhatItWrote) {
  for (BYTE order : {BYTE(0), BYTE(1), BYTE(0xFF)}) {
    for (bool thumbnail : {false, true}) {
      SCOPED_TRACE(testing::Message() << "order " << int(order) << " thumbnail " << thumbnail);
      // The four bytes after the header stand for the file's data. The parsed size must stop
      // before them, since that is where a reader finds the data.
      Bytes bytes = EncodeWorkFileHeader(Header("Ada", thumbnail, order)) + Of("data");
      const XWorkFileParse p = ParseWorkFileHeader(bytes.data(), bytes.size(), &kKind);
      ASSERT_EQ(p.status, XWorkFileStatus::kOk);
      EXPECT_EQ(p.size, bytes.size() - 4);
      EXPECT_EQ(p.thumbnail, thumbnail);
      EXPECT_EQ(p.header.author, "Ada");
      EXPECT_EQ(p.header.byteOrder, order);
      EXPECT_EQ(p.header.thumbnail, thumbnail ? work_samples::Thumbnail() : Bytes());
      // Any kind, without copying the pixels: the same length.
      const XWorkFileParse any = ParseWorkFileHeader(bytes.data(), bytes.size(), nullptr, false);
      ASSERT_EQ(any.status, XWorkFileStatus::kOk);
      EXPECT_EQ(any.size, p.size);
      EXPECT_EQ(any.header.kind, kKind);
      EXPECT_TRUE(any.header.thumbnail.empty());
    }
  }
}

// Headers that are not, each with how the reader must answer.
struct BadCase {
  const char* what;
  Bytes bytes;
  XWorkFileStatus status;
};

TEST(XWorkFileFormat, RefusesWhatIsNoHeaderAndTellsACutOne) {
  const Bytes front = kSignature + kKindField + Bytes{1, 0, 0} + Of("Ada") + Bytes{0};
  const Bytes good = EncodeWorkFileHeader(Header("Ada", true));
  // Damage is judged as soon as it can be seen. "100 by 132" has the right product and no pixels,
  // yet it is kBad and not kTruncated, so width and height are each checked before the pixels are
  // counted. 0x10000 * 0x10000 is 2^32, which would wrap to 0 in 32 bits and pass for an empty
  // thumbnail. The cut cases end while everything read so far still fits a header.
  const BadCase cases[] = {
      {"nothing", {}, XWorkFileStatus::kTruncated},
      {"a cut signature", Of("QV1"), XWorkFileStatus::kTruncated},
      {"another signature", Of(std::string_view("QV1-10-97\0", 10)) + kKindField, XWorkFileStatus::kBad},
      {"a signature without NUL in 10 bytes", Of("QV1-10-96xyz") + Bytes{0}, XWorkFileStatus::kBad},
      {"a shorter signature", Of(std::string_view("QV1-10\0", 7)) + kKindField, XWorkFileStatus::kBad},
      {"another kind", kSignature + Of(std::string_view("TCS Idea\0", 9)) + Bytes(40, 0), XWorkFileStatus::kBad},
      {"a longer kind", kSignature + Of(kKind + "s") + Bytes{0} + Bytes(40, 0), XWorkFileStatus::kBad},
      {"a cut kind", kSignature + Of("Save Your"), XWorkFileStatus::kTruncated},
      {"no format bytes", kSignature + kKindField + Bytes{1}, XWorkFileStatus::kTruncated},
      {"an author of 301 characters", kSignature + kKindField + Bytes{1, 0, 0} + Bytes(301, 'a') + Bytes{0} +
                                          Long(0) + Long(0),
       XWorkFileStatus::kBad},
      {"an author that runs to the end", kSignature + kKindField + Bytes{1, 0, 0} + Bytes(200, 'a'),
       XWorkFileStatus::kTruncated},
      {"a cut size", front + Bytes{0x84, 0, 0}, XWorkFileStatus::kTruncated},
      {"a negative width", front + Long(DWORD(-132)) + Long(100), XWorkFileStatus::kBad},
      {"a huge size", front + Long(0x7FFFFFFF) + Long(0x7FFFFFFF), XWorkFileStatus::kBad},
      {"a product that overflows", front + Long(0x10000) + Long(0x10000), XWorkFileStatus::kBad},
      {"a width alone", front + Long(132) + Long(0), XWorkFileStatus::kBad},
      {"a height alone", front + Long(0) + Long(100), XWorkFileStatus::kBad},
      {"100 by 132", front + Long(100) + Long(132), XWorkFileStatus::kBad},
      {"a swapped size read unswapped", front + Long(132, true) + Long(100, true), XWorkFileStatus::kBad},
      {"a cut thumbnail", Bytes(good.begin(), good.end() - 1), XWorkFileStatus::kTruncated},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ParseWorkFileHeader(c.bytes.data(), c.bytes.size(), &kKind).status, c.status);
  }
  // The undamaged header passes, so the refusals above come from the damage and not from the
  // common front.
  EXPECT_EQ(ParseWorkFileHeader(good.data(), good.size(), &kKind).status, XWorkFileStatus::kOk);
  // A null pointer counts as no data, whatever size comes with it.
  EXPECT_EQ(ParseWorkFileHeader(nullptr, 100, &kKind).status, XWorkFileStatus::kTruncated);
}

TEST(XWorkFileFormat, AReaderOfAnyKindBoundsTheKind) {
  // The fourth byte is the NUL of an empty author; the two zero sizes mean no thumbnail.
  const Bytes tail = Bytes{1, 0, 0, 0} + Long(0) + Long(0);
  // With a null kind there is no text to compare with, so the length limit alone bounds the search
  // for the closing NUL. The limit itself passes and one more character is refused.
  const Bytes longest = kSignature + Bytes(kMaxWorkFileKind, 'k') + Bytes{0} + tail;
  EXPECT_EQ(ParseWorkFileHeader(longest.data(), longest.size(), nullptr).status, XWorkFileStatus::kOk);
  const Bytes tooLong = kSignature + Bytes(kMaxWorkFileKind + 1, 'k') + Bytes{0} + tail;
  EXPECT_EQ(ParseWorkFileHeader(tooLong.data(), tooLong.size(), nullptr).status, XWorkFileStatus::kBad);
  const std::string empty;
  const Bytes emptyKind = kSignature + Bytes{0} + tail;
  EXPECT_EQ(ParseWorkFileHeader(emptyKind.data(), emptyKind.size(), &empty).status, XWorkFileStatus::kOk);
}

}  // namespace
