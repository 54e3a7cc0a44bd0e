// libFuzzer target: the work-file header reader on arbitrary bytes, as a reader of a known
// kind reads it (the file's open and its dialog's preview) and as the walker over a work file
// in memory does (any kind). What it accepts must lie inside the bytes, hold a thumbnail of
// exactly 132 by 100 or none and a bounded author, and read back the same once written again.
#include "framework/formats/XWorkFileFormat.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void Read(const std::uint8_t* data, std::size_t size, const std::string* kind) {
  for (bool pixels : {true, false}) {
    const XWorkFileParse p = ParseWorkFileHeader(data, size, kind, pixels);
    if (p.status != XWorkFileStatus::kOk) continue;
    const XWorkFileHeader& h = p.header;
    Check(p.size <= size);
    Check(h.author.size() <= kMaxWorkFileAuthor && h.kind.size() <= kMaxWorkFileKind);
    Check(h.thumbnail.size() == (pixels && p.thumbnail ? kThumbnailBytes : 0));
    Check(p.size == WorkFileHeaderSize(h.kind.size(), h.author.size(), p.thumbnail));
    if (!pixels) continue;
    const std::vector<BYTE> again = EncodeWorkFileHeader(h);
    Check(again.size() == p.size && std::equal(again.begin(), again.end(), data));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string kinds[] = {"Save Your Reelix", "TCS Idea", "TCS Art  Idea", ""};
  Read(data, size, nullptr);
  for (const std::string& kind : kinds) Read(data, size, &kind);
  return 0;
}
