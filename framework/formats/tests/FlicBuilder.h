// FLIC files made by hand for the tests of the FLIC reader and of what plays FLICs: frames of
// raw chunks laid out as a FLC file, with helpers for the chunk data of each pixel kind.
#pragma once
#include "framework/formats/XFlicFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

struct FlicChunk {
  WORD type = 0;
  std::vector<BYTE> data;
};

struct FlicFrame {
  std::vector<FlicChunk> chunks;
  WORD type = kFlicFrameType;
};

class FlicBuilder {
 public:
  FlicBuilder(WORD width, WORD height, DWORD delay = 70) : width_(width), height_(height), delay_(delay) {}

  FlicBuilder& Frame(std::vector<FlicChunk> chunks) {
    frames_.push_back({std::move(chunks), kFlicFrameType});
    return *this;
  }
  FlicBuilder& FrameOfType(WORD type, std::vector<FlicChunk> chunks) {
    frames_.push_back({std::move(chunks), type});
    return *this;
  }
  FlicBuilder& Magic(WORD magic) {
    magic_ = magic;
    return *this;
  }

  std::vector<BYTE> Bytes() const {
    std::vector<BYTE> out(kFlicHeaderSize, 0);
    PutFlicU16(out, 4, magic_);
    PutFlicU16(out, 6, WORD(frames_.size()));
    PutFlicU16(out, 8, width_);
    PutFlicU16(out, 10, height_);
    PutFlicU16(out, 12, 8);
    PutFlicU32(out, 16, delay_);
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      if (i == 0) PutFlicU32(out, kFlicFrame1OffsetAt, DWORD(out.size()));
      if (i == 1) PutFlicU32(out, kFlicFrame2OffsetAt, DWORD(out.size()));
      AppendFrame(out, frames_[i]);
    }
    PutFlicU32(out, 0, DWORD(out.size()));
    return out;
  }

  // Chunk data: every row literal (width bytes each).
  static FlicChunk Literal(const std::vector<BYTE>& pixels) { return {kFlicChunkLiteral, pixels}; }
  static FlicChunk Black() { return {kFlicChunkBlack, {}}; }
  // Each row as one literal run per row of at most 127 bytes, a row as `w` bytes.
  static FlicChunk ByteRunRows(const std::vector<BYTE>& pixels, LONG w) {
    FlicChunk c{kFlicChunkByteRun, {}};
    for (std::size_t y = 0; y * std::size_t(w) < pixels.size(); ++y) {
      c.data.push_back(0);  // packet count, not read
      for (LONG x = 0; x < w; x += 127) {
        const LONG n = std::min<LONG>(127, w - x);
        c.data.push_back(BYTE(-n));
        c.data.insert(c.data.end(), pixels.begin() + std::ptrdiff_t(y * std::size_t(w) + std::size_t(x)),
                      pixels.begin() + std::ptrdiff_t(y * std::size_t(w) + std::size_t(x + n)));
      }
    }
    return c;
  }
  // A word-delta chunk from its words and bytes as given (the test spells the opcodes).
  static FlicChunk WordDelta(const std::vector<BYTE>& data) { return {kFlicChunkWordDelta, data}; }

 private:
  static void AppendFrame(std::vector<BYTE>& out, const FlicFrame& f) {
    const std::size_t start = out.size();
    AppendFlicU32(out, 0);
    AppendFlicU16(out, f.type);
    AppendFlicU16(out, WORD(f.chunks.size()));
    out.resize(out.size() + 8, 0);
    for (const FlicChunk& c : f.chunks) {
      AppendFlicU32(out, DWORD(kFlicChunkHeaderSize + c.data.size()));
      AppendFlicU16(out, c.type);
      out.insert(out.end(), c.data.begin(), c.data.end());
    }
    PutFlicU32(out, start, DWORD(out.size() - start));
  }

  WORD width_, height_;
  DWORD delay_;
  WORD magic_ = kFlcMagic;
  std::vector<FlicFrame> frames_;
};

// Little-endian words for spelling word-delta chunks.
inline void PushWord(std::vector<BYTE>& v, WORD w) { AppendFlicU16(v, w); }
