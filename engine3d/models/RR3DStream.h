// The binary streams the ".r3d" reader and writer work on: read, write, seek and tell over an
// open stream whose owner opened it (and, for a file that is saved, replaces the old file only
// once the whole file was written). Positions are 64-bit byte offsets from the stream's start.
#pragma once
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class RR3DStream {
 public:
  virtual ~RR3DStream() = default;
  // Up to count bytes; answers how many were read (fewer only at the end or on an error).
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  // All count bytes, or false.
  virtual bool Write(const void* buffer, std::size_t count) = 0;
  // To the absolute position (past the end is allowed for a writer); false when refused.
  virtual bool Seek(std::uint64_t position) = 0;
  virtual std::uint64_t Tell() = 0;
  // The stream's length in bytes.
  virtual std::uint64_t Size() = 0;
};

// A stream over bytes in memory: it reads the bytes it was given and grows as it is written
// (a gap left by a seek past the end reads as zeros).
class RMemoryStream : public RR3DStream {
 public:
  RMemoryStream() = default;
  explicit RMemoryStream(std::vector<BYTE> bytes) : bytes_(std::move(bytes)) {}
  RMemoryStream(const BYTE* data, std::size_t size) : bytes_(data, data + size) {}

  std::size_t Read(void* buffer, std::size_t count) override;
  bool Write(const void* buffer, std::size_t count) override;
  bool Seek(std::uint64_t position) override;
  std::uint64_t Tell() override { return position_; }
  std::uint64_t Size() override { return bytes_.size(); }

  const std::vector<BYTE>& GetBytes() const { return bytes_; }
  std::vector<BYTE> TakeBytes() { return std::move(bytes_); }

 private:
  std::vector<BYTE> bytes_;
  std::uint64_t position_ = 0;
};
