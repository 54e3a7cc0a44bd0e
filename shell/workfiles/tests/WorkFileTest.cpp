/*
 * Checks FFile and FFileKind against real bytes in the headless machine's file system: the header
 * layout, reading back, refusal of bad files, and the rule that an old work is replaced only by a
 * save that was wholly written. Most tests save or plant a file in the current user's folder, act
 * on it through FFile, then compare the bytes, the error text and any temporary files left behind.
 * A save runs in the order Open, MakeThumbnail, WriteHeader, Write, Close. The failure tests break
 * that run at different points by abandoning it, limiting the file size, throwing, or holding the
 * target open.
 */
#include "framework/core/XMessageBox.h"
#include "framework/formats/XWorkFileFormat.h"
#include "platform/machine/CFile.h"
#include "shell/system/ExceptionText.h"
#include "shell/workfiles/FFile.h"
#include "shell/workfiles/FFileKind.h"
#include "shell/workfiles/tests/WorkFileFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace work_samples;
using shell_tests::WorkFileFixture;

// Adds a whole save in one call and a search for temporary files. A failed ASSERT inside Save
// leaves Save only, so the calling test goes on with whatever file is there.
class WorkFileTest : public WorkFileFixture {
 protected:
  // Saves kind, thumbnail from the picture (when given) and data through FFile.
  void Save(const XString& path, const XPixelMap* picture, const std::string& data) {
    FFile f(kKind, path);
    ASSERT_TRUE(f.Open(FFile::kWrite)) << f.GetErrorText();
    if (picture) f.MakeThumbnail(*picture);
    ASSERT_TRUE(f.WriteHeader()) << f.GetErrorText();
    ASSERT_TRUE(f.Write(data.data(), LONG(data.size()))) << f.GetErrorText();
    ASSERT_TRUE(f.Close()) << f.GetErrorText();
  }
  // The temporary files left in the user's folder.
  std::vector<std::string> Strays() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(machine_.Host(Folder()))) {
      const std::string name = e.path().filename().string();
      // Matches ".tmp" anywhere in the name, in lower case only.
      if (name.find(".tmp") != std::string::npos) out.push_back(name);
    }
    return out;
  }
};

// The expected bytes of a header up to its thumbnail: the mark, the kind, three format bytes, the
// author, then 132 and 100 as four-byte little-endian numbers (0x84 and 0x64). It fits only files
// saved with a thumbnail. The literals hold zero bytes, so their lengths are given; without them
// each would end at its first zero.
std::string Header(const std::string& kind, const std::string& author) {
  return std::string("\x51\x56\x31\x2D\x31\x30\x2D\x39\x36\x00", 10) + kind + '\0' +
         std::string("\x01\x00\x00", 3) + author + '\0' + std::string("\x84\0\0\0\x64\0\0\0", 8);
}

// Pins the layout byte by byte, first with a full screen that has to be shrunk and then with a
// picture of exactly the stretched size, where each pixel can be checked without relying on the
// stretching.
TEST_F(WorkFileTest, ASavedFileStartsWithTheHeaderAndTheStretchedScreen) {
  const auto screen = Picture(640, 480);
  const XString path = InFolder("MOVIE.RXV");
  Save(path, screen.get(), "movie text");
  const std::string bytes = machine_.ReadHostFile(path);
  const std::string front = Header(kKind, "Ada");
  // The 3 is "Ada". The 14 is the zeros that end the mark, the kind and the author, three format
  // bytes and eight bytes of width and height. 13200 is 132 times 100.
  const size_t headerLength = 9 + std::strlen(kKind) + 3 + 14 + 13200;
  ASSERT_EQ(bytes.size(), headerLength + 10);
  EXPECT_EQ(bytes.substr(0, front.size()), front);
  EXPECT_EQ(bytes.substr(headerLength), "movie text");
  // The thumbnail is the screen stretched onto (0, 0, 133, 101), cut to 132 by 100.
  XPixelMap stretched(XSize(133, 101));
  // The expected pixels come from the same CopyTo onto a map one column wider and one row higher
  // than the thumbnail; the loops below leave those out.
  screen->CopyTo(XRect(0, 0, 640, 480), stretched, XRect(0, 0, 133, 101), nullptr, 0);
  std::string expected;
  for (LONG y = 0; y < 100; ++y)
    for (LONG x = 0; x < 132; ++x) expected.push_back(char(stretched.GetDib()->GetPixelXY(x, y)));
  EXPECT_EQ(bytes.substr(front.size(), 13200), expected);
  // So a picture of 133 by 101 is copied as it is, its last column and row cut off.
  const auto exact = Picture(133, 101);
  Save(path, exact.get(), "");
  const std::string again = machine_.ReadHostFile(path);
  for (LONG y : {0, 57, 99}) {
    for (LONG x : {0, 1, 66, 131}) {
      // Rows follow each other without padding, 132 bytes each: (1, 57) is at 57 * 132 + 1 = 7525,
      // and (131, 99) is at 13199, the last byte. The cast keeps values above 127 from comparing
      // as negative.
      EXPECT_EQ(BYTE(again[front.size() + size_t(y * 132 + x)]), exact->GetDib()->GetPixelXY(x, y))
          << x << "," << y;
    }
  }
}

// Changes the user between saving and reading, so that "Ada" can only have come from the file's
// header.
TEST_F(WorkFileTest, WhatWasSavedReadsBack) {
  const auto screen = Picture(640, 480);
  const XString path = InFolder("MOVIE.RXV");
  Save(path, screen.get(), "movie text");
  const std::string thumbnail = machine_.ReadHostFile(path).substr(Header(kKind, "Ada").size(), 13200);
  GetUserList()->SetCurrentUser("Guest");
  FFile f(kKind, path);
  // Until a header is read, the author is the current user.
  EXPECT_EQ(f.GetAuthor(), "Guest");
  ASSERT_TRUE(f.Open(FFile::kRead));
  ASSERT_TRUE(f.ReadHeader()) << f.GetErrorText();
  EXPECT_TRUE(f.IsHeaderValid());
  EXPECT_EQ(f.GetAuthor(), "Ada");
  EXPECT_EQ(f.GetByteOrder(), 0);
  EXPECT_EQ(f.GetFormatByte1(), 1);
  EXPECT_EQ(f.GetFormatByte2(), 0);
  ASSERT_NE(f.GetThumbnail(), nullptr);
  EXPECT_EQ(Pixels(*f.GetThumbnail()), thumbnail);
  EXPECT_EQ(f.GetHeaderSize(), LONG(9 + std::strlen(kKind) + 3 + 14 + 13200));
  LONG size = 0;
  ASSERT_TRUE(f.GetDataSize(size));
  // The size of the data alone, without the header: the ten characters of "movie text".
  EXPECT_EQ(size, 10);
  char data[10];
  ASSERT_TRUE(f.Read(data, 10));
  EXPECT_EQ(std::string(data, 10), "movie text");
  EXPECT_EQ(f.GetErrorText(), "");
  EXPECT_FALSE(f.Read(data, 1));  // the end
  EXPECT_NE(f.GetErrorText(), "");
}

// With no current user and no picture, the author is just its ending zero and the width and height
// are both 0, so the data follows straight after those eight bytes.
TEST_F(WorkFileTest, AFileWithoutThumbnailOrAuthorHasTheShortHeader) {
  GetUserList()->SetCurrentUser("");
  const XString path = InFolder("PLAIN.RXV");
  Save(path, nullptr, "x");
  const std::string bytes = machine_.ReadHostFile(path);
  // The four bytes are the three format bytes and the zero of the empty author.
  EXPECT_EQ(bytes, std::string("QV1-10-96\0", 10) + kKind + '\0' + std::string("\1\0\0\0", 4) +
                       std::string(8, '\0') + "x");
  FFile f(kKind, path);
  ASSERT_TRUE(f.Open(FFile::kRead));
  ASSERT_TRUE(f.ReadHeader());
  EXPECT_EQ(f.GetAuthor(), "");
  EXPECT_EQ(f.GetThumbnail(), nullptr);
  EXPECT_EQ(f.GetHeaderSize(), LONG(9 + std::strlen(kKind) + 14));
}

// With an empty kind, WriteHeader and ReadHeader succeed without writing or taking a byte. The
// thumbnail made here must not reach the file either, which ends up holding just "BM".
TEST_F(WorkFileTest, AKindWithoutStringIsAPlainFile) {
  const XString path = InFolder("PICTURE.BMP");
  FFile f("", path);
  ASSERT_TRUE(f.Open(FFile::kWrite));
  f.MakeThumbnail(*Picture(20, 20));
  EXPECT_TRUE(f.WriteHeader());
  EXPECT_EQ(f.GetHeaderSize(), 0);
  ASSERT_TRUE(f.Write("BM", 2));
  ASSERT_TRUE(f.Close());
  EXPECT_EQ(machine_.ReadHostFile(path), "BM");
  FFile g("", path);
  ASSERT_TRUE(g.Open(FFile::kRead));
  EXPECT_TRUE(g.ReadHeader());
  EXPECT_EQ(g.GetHeaderSize(), 0);
  LONG size = 0;
  ASSERT_TRUE(g.GetDataSize(size));
  EXPECT_EQ(size, 2);
  char b[2];
  ASSERT_TRUE(g.Read(b, 2));
  EXPECT_EQ(std::string(b, 2), "BM");
}

// The sample files as the activity of kKind reads them.
struct SampleCase {
  const char* file;
  bool ok;
  // The author and the byte order are compared only for files expected to read well.
  const char* author;
  bool thumbnail;
  int byteOrder;
  const char* error;  // %s: the path
};

// Reads each sample as kKind. A file of another kind and one cut short are told apart by their
// error texts, and the swapped sample must give the same thumbnail and data as the unswapped one.
TEST_F(WorkFileTest, TheSampleFilesReadAsTheyWereMade) {
  const SampleCase cases[] = {
      {kWithThumbnail, true, kAuthor, true, 0, ""},
      {kWithoutThumbnail, true, "", false, 0, ""},
      {kSwapped, true, kAuthor, true, 1, ""},
      {kOtherKindFile, false, "", false, 0, "Unrecognized file format for %s.  File may be corrupt."},
      {kTruncated, false, "", false, 0, "An attempt was made to access beyond the end of %s."},
  };
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(c.file);
    const XString path = InFolder(c.file);
    PutSample(c.file, path);
    FFile f(kKind, path);
    ASSERT_TRUE(f.Open(FFile::kRead));
    EXPECT_EQ(f.ReadHeader(), c.ok ? 1 : 0);
    XString error = c.error;
    // Puts the path into the expected text by hand; an empty text has no %s and stays empty.
    if (const auto at = error.find("%s"); at != XString::npos) error.replace(at, 2, path);
    EXPECT_EQ(f.GetErrorText(), error);
    EXPECT_EQ(f.IsHeaderValid(), c.ok);
    if (c.ok) {
      EXPECT_EQ(f.GetAuthor(), c.author);
      EXPECT_EQ(f.GetByteOrder(), c.byteOrder);
      ASSERT_EQ(f.GetThumbnail() != nullptr, c.thumbnail);
      if (c.thumbnail) {
        EXPECT_EQ(Pixels(*f.GetThumbnail()), SampleThumbnail());
      }
      LONG size = 0;
      ASSERT_TRUE(f.GetDataSize(size));
      ASSERT_EQ(size, LONG(std::strlen(kData)));
      std::string data(size_t(size), '\0');
      // Reading begins right behind the header, with no seek by the caller.
      ASSERT_TRUE(f.Read(data.data(), size));
      EXPECT_EQ(data, kData);
    } else {
      // The file stays open at its start, with no header counted.
      EXPECT_EQ(f.GetHeaderSize(), 0);
      EXPECT_EQ(f.GetThumbnail(), nullptr);
      char first = 0;
      ASSERT_TRUE(f.Read(&first, 1));
      // The first character of the mark, so a failed ReadHeader has gone back to the start.
      EXPECT_EQ(first, 'Q');
    }
  }
}

// Apart from the text file, each case is sound up to one field, so a refusal can be pinned on that
// field. All must give the format message and not the one about reading beyond the end, even where
// the bytes do run out.
TEST_F(WorkFileTest, FilesThatAreNoWorkFilesAreRefusedWithTheFormatMessage) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // A good header up to the end of the author; the size cases add their own width and height.
  const std::string front = std::string("QV1-10-96\0", 10) + kKind + '\0' + std::string("\1\0\0Ada\0", 7);
  const Case cases[] = {
      {"a text file", "hello, this is no work file at all"},
      {"a negative width", front + std::string("\x7C\xFF\xFF\xFF\x64\0\0\0", 8) + std::string(13200, 'p')},
      {"a huge size", front + std::string("\xFF\xFF\xFF\x7F\xFF\xFF\xFF\x7F", 8) + "data"},
      {"a width alone", front + std::string("\x84\0\0\0\0\0\0\0", 8) + "data"},
      {"an endless author", std::string("QV1-10-96\0", 10) + kKind + '\0' + std::string("\1\0\0", 3) +
                                std::string(5000, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const XString path = InFolder("BAD.RXV");
    machine_.WriteHostFile(path, c.bytes);
    FFile f(kKind, path);
    ASSERT_TRUE(f.Open(FFile::kRead));
    EXPECT_FALSE(f.ReadHeader());
    EXPECT_EQ(f.GetErrorText(), FormatBadFileFormat(path));
    EXPECT_EQ(f.GetThumbnail(), nullptr);
  }
  EXPECT_EQ(FormatBadFileFormat("C:\\A.RXV"), "Unrecognized file format for C:\\A.RXV.  File may be corrupt.");
}

// Tries three endings for a save over an old work: given up after the header, given up with data
// only, and a Close that cannot replace the file. Each must leave the old bytes in place and no
// temporary file.
TEST_F(WorkFileTest, ASaveReplacesTheOldWorkOnlyOnceItIsWhollyWritten) {
  const XString path = InFolder("MOVIE.RXV");
  machine_.WriteHostFile(path, "the old movie");
  {
    // The inner block destroys the FFile before the checks, so they also cover what its destructor
    // does after Abandon.
    FFile f(kKind, path);
    ASSERT_TRUE(f.Open(FFile::kWrite));
    ASSERT_TRUE(f.WriteHeader());
    ASSERT_TRUE(f.Write("new", 3));
    EXPECT_EQ(machine_.ReadHostFile(path), "the old movie");  // still there while saving
    f.Abandon();  // an activity that gave up
  }
  EXPECT_EQ(machine_.ReadHostFile(path), "the old movie");
  EXPECT_TRUE(Strays().empty());
  {
    FFile f(kKind, path);
    ASSERT_TRUE(f.Open(FFile::kWrite));
    ASSERT_TRUE(f.Write("dropped", 7));
    f.Abandon();
  }
  EXPECT_EQ(machine_.ReadHostFile(path), "the old movie");
  EXPECT_TRUE(Strays().empty());
  // A commit that cannot replace the file (someone reads it) reaches the caller.
  FFile f(kKind, path);
  ASSERT_TRUE(f.Open(FFile::kWrite));
  ASSERT_TRUE(f.Write("new", 3));
  {
    // Has to be open while Close runs; it is the reader that makes the replacement fail.
    CFile reader(path.c_str(), CFile::modeRead | CFile::shareDenyNone);
    EXPECT_FALSE(f.Close());
  }
  EXPECT_EQ(f.GetErrorText(), "A sharing violation occurred while accessing " + path + ".");
  EXPECT_EQ(machine_.ReadHostFile(path), "the old movie");
  EXPECT_TRUE(Strays().empty());
}

// Limits the size of the files this process writes for the lifetime of a scope: a write past
// it fails as on a full disk.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit is set, because by default SIGXFSZ ends the process;
  // when it is ignored, the write returns an error instead. Only the soft limit is lowered, which
  // lets the destructor raise it again. The limit holds for the whole process, so other files
  // written within the scope fall under it too.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undone in the reverse order, so no write can meet the limit once the signal has its old
  // handling back.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

// A main window whose exception reporter notes what it is given.
class ReportingMainWindow : public shell_tests::RecordingMainWindow {
 public:
  // The suffix lets a test that compares whole texts see whether a report was fatal.
  bool ReportException(const CException& e, bool fatal) override {
    reported.push_back(e.GetErrorMessage() + (fatal ? " (fatal)" : ""));
    return true;
  }
  std::vector<XString> reported;
};

// Deleting a file whose save was written and never closed commits it as Close would (the
// order activities use: write, then let the file go); the old work stays when nothing was
// written, when a write failed or when an exception is unwinding; a commit that fails there is
// told through the exception reporter and the trace, and the old work stays.
TEST_F(WorkFileTest, DeletingAWrittenSaveCommitsItUnlessItsWritingFailedOrAnExceptionUnwinds) {
  // The reporter is a local object, so it is unregistered again at the end of the test.
  ReportingMainWindow reporter;
  SetMainWindowServices(&reporter);
  const XString path = InFolder("MOVIE.RXV");
  machine_.WriteHostFile(path, "the old movie");
  // Returns the file still open, so the caller decides when it is destroyed. It uses EXPECT
  // because a gtest ASSERT cannot stand in a function that returns a value. The kind is empty, so
  // the file holds nothing but the data.
  const auto save = [&](const std::string& data) {
    auto f = std::make_unique<FFile>("", path);
    EXPECT_TRUE(f->Open(FFile::kWrite));
    if (!data.empty()) {
      EXPECT_TRUE(f->Write(data.data(), LONG(data.size())));
    }
    return f;
  };
  save("");  // opened, nothing written
  EXPECT_EQ(machine_.ReadHostFile(path), "the old movie");
  // The result is not kept, so the file is destroyed, and thereby committed, at the end of this
  // statement.
  save("the new movie");
  EXPECT_EQ(machine_.ReadHostFile(path), "the new movie");
  EXPECT_TRUE(Strays().empty());
  {
    std::unique_ptr<FFile> f = save("spoilt");
    // Declared after f and so destroyed before it: the limit is already lifted when f is deleted.
    // The old work therefore stays because the write failed earlier, not because the commit hits
    // the limit. The 6 bytes of "spoilt" and 100 more go past 20.
    FileSizeLimit limit(20);
    const std::string big(100, 'b');
    EXPECT_FALSE(f->Write(big.data(), LONG(big.size())));
  }
  EXPECT_EQ(machine_.ReadHostFile(path), "the new movie") << "a failed write keeps the old work";
  try {
    std::unique_ptr<FFile> f = save("half written");
    // Destroys f while the exception is unwinding, which must drop the save.
    throw CUserException();
  } catch (const CUserException&) {
  }
  EXPECT_EQ(machine_.ReadHostFile(path), "the new movie") << "an exception unwinding keeps the old work";
  EXPECT_TRUE(Strays().empty());
  EXPECT_TRUE(reporter.reported.empty());
  {
    std::unique_ptr<FFile> f = save("shared");
    // Opened before the reset, so that the commit made by the destructor meets a file in use.
    CFile reader(path.c_str(), CFile::modeRead | CFile::shareDenyNone);
    f.reset();
  }
  const XString sharing = "A sharing violation occurred while accessing " + path + ".";
  // A single report, not fatal; the checks above showed that the dropped saves reported nothing.
  EXPECT_EQ(reporter.reported, std::vector<XString>{sharing});
  const std::vector<std::string> lines = Lines("workfile");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("workfile event=commit-failed file=", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("sharing violation"), std::string::npos) << lines[0];
  EXPECT_EQ(machine_.ReadHostFile(path), "the new movie");
  EXPECT_TRUE(Strays().empty());
  SetMainWindowServices(nullptr);
}

// A failed write marks the whole save as bad. Later writes may go well, but the file would then
// have a gap, so Close has to refuse and repeat the first error.
TEST_F(WorkFileTest, AWriteThatFailsSpoilsTheSaveAndTheOldWorkStays) {
  const XString path = InFolder("MOVIE.RXV");
  machine_.WriteHostFile(path, "the old movie");
  FFile f(kKind, path);
  ASSERT_TRUE(f.Open(FFile::kWrite));
  f.MakeThumbnail(*Picture(640, 480));
  ASSERT_TRUE(f.WriteHeader());
  XString writeError;
  {
    // The thumbnail's 13200 bytes and the 30000 written here cannot fit under 20000.
    FileSizeLimit limit(20000);
    const std::string movie(30000, 'm');
    EXPECT_FALSE(f.Write(movie.data(), LONG(movie.size())));
    writeError = f.GetErrorText();
  }
  EXPECT_NE(writeError.find(path), XString::npos) << writeError;
  EXPECT_TRUE(f.Write("x", 1));  // the disk has room again, but the save is spoilt
  EXPECT_FALSE(f.Close());
  EXPECT_EQ(f.GetErrorText(), writeError);
  EXPECT_EQ(machine_.ReadHostFile(path), "the old movie");
  EXPECT_TRUE(Strays().empty());
}

// Follows the error text through a failed Open, two message boxes and an Open that succeeds and
// clears it.
TEST_F(WorkFileTest, ErrorsAreKeptAsTextUntilTheNextSuccessAndShownOnRequest) {
  std::vector<XString> shown;
  SetMessageBoxHandler([&](const XString& text, UINT) {
    shown.push_back(text);
    return XIDOK;
  });
  const XString path = InFolder("MISSING.RXV");
  FFile f(kKind, path);
  EXPECT_FALSE(f.Open(FFile::kRead));
  EXPECT_EQ(f.GetErrorText(), path + " was not found.");
  f.ReportError();
  ReportBadFileFormat(path);
  // The handler refers to the local list, so it is removed as soon as the boxes have been shown.
  SetMessageBoxHandler(nullptr);
  EXPECT_EQ(shown, (std::vector<XString>{path + " was not found.", FormatBadFileFormat(path)}));
  machine_.WriteHostFile(path, "x");
  EXPECT_TRUE(f.Open(FFile::kRead));
  EXPECT_EQ(f.GetErrorText(), "");
}

// Plants the same work under several names and checks each against kinds with and without a
// header, and with and without acceptance by extension. The bitmap kind has no header, so its
// names alone decide, and a dot in the folder "A.BMP" must not count.
TEST_F(WorkFileTest, KindsMatchByTheirHeaderOrTheirExtension) {
  PutSample(kWithThumbnail, InFolder("MOVIE.RXV"));
  PutSample(kWithThumbnail, InFolder("MOVIE.TXT"));
  PutSample(kWithThumbnail, InFolder("MOVIE"));
  PutSample(kOtherKindFile, InFolder("IDEA.TCS"));
  PutSample(kOtherKindFile, InFolder("idea.rXv"));
  machine_.WriteHostFile(InFolder("PIC.bmp"), "BM");
  machine_.WriteHostFile(InFolder("PIC"), "BM");
  machine_.WriteHostFile(InFolder("PIC.BMP.TXT"), "BM");
  machine_.WriteHostFile(InFolder("A.BMP\\PIC"), "BM");
  struct Case {
    FFileKind kind;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {shell_tests::ReelixKind(0), "MOVIE.RXV", true},
      {shell_tests::ReelixKind(0), "MOVIE.TXT", true},   // by its header
      {shell_tests::ReelixKind(0), "MOVIE", true},       // a name without "." by its header only
      {shell_tests::ReelixKind(1), "IDEA.TCS", false},
      {shell_tests::ReelixKind(1), "idea.rXv", true},    // accepted by its extension
      {shell_tests::ReelixKind(0), "idea.rXv", false},
      {shell_tests::ReelixKind(1), "NONE.RXV", true},    // a missing file by its extension too
      {shell_tests::IdeaKind(), "IDEA.TCS", true},
      {shell_tests::TileKind(), "IDEA.TCS", false},
      {shell_tests::BitmapKind(), "PIC.bmp", true},
      {shell_tests::BitmapKind(), "PIC", false},
      {shell_tests::BitmapKind(), "PIC.BMP.TXT", false},
      {shell_tests::BitmapKind(), "A.BMP\\PIC", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind.kind << " on " << c.name);
    EXPECT_EQ(c.kind.Matches(InFolder(c.name)), c.matches);
  }
  // Matching opens nothing for good.
  CFile writer(InFolder("MOVIE.RXV").c_str(), CFile::modeWrite | CFile::shareDenyRead);
}

// The getters are called on the original first, so its texts are loaded when it is copied; the
// copy must still give the right ones.
TEST_F(WorkFileTest, AKindCopiedLoadsItsTextsAgain) {
  const FFileKind kind = shell_tests::ReelixKind();
  EXPECT_EQ(kind.GetExtension(), "RXV");
  EXPECT_EQ(kind.GetDescription(), "Reelix File");
  FFileKind copy = kind;
  EXPECT_EQ(copy.id, kind.id);
  EXPECT_EQ(copy.kind, kind.kind);
  EXPECT_EQ(copy.acceptByExtension, 1);
  EXPECT_EQ(copy.GetExtension(), "RXV");
}

// SkipHeader takes no kind, so the sample of the other kind passes here although ReadHeader
// refuses it. The result points into the caller's buffer, or is null when the header does not fit
// in it.
TEST_F(WorkFileTest, SkipHeaderFindsTheDataOfAWorkFileInMemory) {
  struct Case {
    const char* file;
    bool ok;
    int byteOrder;
  };
  const Case cases[] = {
      {kWithThumbnail, true, 0}, {kWithoutThumbnail, true, 0}, {kSwapped, true, 1},
      {kOtherKindFile, true, 0},  // any kind
      {kTruncated, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = Sample(c.file);
    // A value no case expects, to show that a successful call sets it.
    int byteOrder = 7;
    const BYTE* data = FFile::SkipHeader(byteOrder, bytes.data(), bytes.size());
    ASSERT_EQ(data != nullptr, c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(byteOrder, c.byteOrder);
    const auto* start = reinterpret_cast<const BYTE*>(bytes.data());
    // The data runs from the returned pointer to the end of the buffer, so its length is the
    // distance between them.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size_t(start + bytes.size() - data)), kData);
  }
  // Nothing is read past the size given, whatever the header says.
  const std::string thumb = Sample(kWithThumbnail);
  int byteOrder = 0;
  // 100 bytes cannot hold the 13200 of the thumbnail, although the header announces them.
  EXPECT_EQ(FFile::SkipHeader(byteOrder, thumb.data(), 100), nullptr);
  EXPECT_EQ(FFile::SkipHeader(byteOrder, nullptr, 0), nullptr);
}

// An exception without a text gives an empty string, and a text of 400 characters is cut to its
// first 254.
TEST(ExceptionText, IsTheMessageCutToTheClassLibrarysBuffer) {
  EXPECT_EQ(GetExceptionText(CFileException(CFileException::fileNotFound, 2, "C:\\A.RXV")),
            "C:\\A.RXV was not found.");
  EXPECT_EQ(GetExceptionText(CUserException()), "");
  EXPECT_EQ(GetExceptionText(CResourceException(std::string(400, 'r'))), std::string(254, 'r'));
}

}  // namespace
