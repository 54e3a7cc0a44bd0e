// Writes the sample work files of work_samples (WorkSamples.h) into the folder given, with the
// work-file writer:  make_work_samples <folder>
#include "WorkSamples.h"

#include "framework/formats/XWorkFileFormat.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace work_samples;

std::vector<BYTE> Sample(const char* kind, const char* author, bool thumbnail, BYTE byteOrder) {
  XWorkFileHeader h;
  h.kind = kind;
  h.author = author;
  h.byteOrder = byteOrder;
  if (thumbnail) h.thumbnail = Thumbnail();
  std::vector<BYTE> bytes = EncodeWorkFileHeader(h);
  // strlen leaves out the closing NUL of kData, so the file ends with its last line break.
  bytes.insert(bytes.end(), kData, kData + std::strlen(kData));
  return bytes;
}

bool Write(const std::filesystem::path& file, const std::vector<BYTE>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace

// Returns 2 for a wrong call, 1 when a sample cannot be written and 0 when all five are.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_work_samples <folder>\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  // The error_code form does not throw. Its result is not looked at, because a folder that could
  // not be made shows up as a failed Write() below.
  std::filesystem::create_directories(dir, ec);
  std::vector<BYTE> cut = Sample(kKind, kAuthor, true, 0);
  // The header takes 10 + 17 + 3 + 4 + 8 = 42 bytes before the pixels, so 2000 bytes keep 1958 of
  // the 13200 and none of the data.
  cut.resize(kTruncatedSize);
  // The chain stops at the first file that fails; files written before it stay in the folder.
  const bool ok = Write(dir / kWithThumbnail, Sample(kKind, kAuthor, true, 0)) &&
                  Write(dir / kWithoutThumbnail, Sample(kKind, "", false, 0)) &&
                  Write(dir / kSwapped, Sample(kKind, kAuthor, true, 1)) &&
                  Write(dir / kOtherKindFile, Sample(kOtherKind, kAuthor, true, 0)) &&
                  Write(dir / kTruncated, cut);
  if (!ok) {
    std::fprintf(stderr, "make_work_samples: cannot write into %s\n", dir.string().c_str());
    return 1;
  }
  return 0;
}
