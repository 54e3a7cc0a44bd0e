// The ".r3d" stream over a file of the framework: how the program saves and loads its models.
#pragma once
#include "engine3d/models/RR3DStream.h"

#include <cstddef>
#include <cstdint>

class XFile;

// A stream over an open XFile (not owned). The file's exceptions become failed reads, writes
// and seeks; a save (XFile::kModeSave) whose write failed is then not committed by its Close.
class RXFileStream : public RR3DStream {
 public:
  explicit RXFileStream(XFile& file) : file_(file) {}

  std::size_t Read(void* buffer, std::size_t count) override;
  bool Write(const void* buffer, std::size_t count) override;
  bool Seek(std::uint64_t position) override;
  std::uint64_t Tell() override;
  std::uint64_t Size() override;

 private:
  XFile& file_;
};
