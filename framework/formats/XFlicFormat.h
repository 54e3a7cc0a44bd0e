// FLIC animations of the FLC kind ('FLC ' resources), as the program reads them: a
// little-endian header, a table of where the frames start, and frames of chunks. Only the chunks
// that carry pixels are decoded (word delta 7, black 13, byte run 15, literal 16); every other
// chunk, the colour chunks included, is skipped, so a FLIC shows in the program's own palette.
//
// Header fields read (offsets from the start of the resource):
//   0 u32 file size   4 u16 magic 0xAF12   6 u16 frame count   8 u16 width   10 u16 height
//  16 u32 delay between frames in ms   80 u32 offset of frame 1   84 u32 offset of frame 2
// Frames 2 onwards follow one another from the offset of frame 2. A frame: u32 size of the
// whole frame, u16 type 0xF1FA, u16 chunk count, 8 bytes not read, then its chunks: u32 size
// (header included), u16 type, data.
//
// Everything read from the resource is bounded by it: every run is cut to the picture, every
// offset and size to the resource, and a frame that runs out of data stops decoding there.
#pragma once
#include "platform/base/Exceptions.h"
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <string>
#include <vector>

inline constexpr WORD kFlcMagic = 0xAF12;
inline constexpr WORD kFlicFrameType = 0xF1FA;
inline constexpr std::size_t kFlicHeaderSize = 128;  // as written; 88 bytes are read
inline constexpr std::size_t kFlicFrameHeaderSize = 16;
inline constexpr std::size_t kFlicChunkHeaderSize = 6;
inline constexpr std::size_t kFlicFrame1OffsetAt = 80;
inline constexpr std::size_t kFlicFrame2OffsetAt = 84;

inline constexpr WORD kFlicChunkWordDelta = 7;
inline constexpr WORD kFlicChunkBlack = 13;
inline constexpr WORD kFlicChunkByteRun = 15;
inline constexpr WORD kFlicChunkLiteral = 16;

// A FLIC the program does not show: not FLC, cut short, without frames or pixels. The class
// library's "not supported" exception, with the reason.
class XFlicFormatError : public CNotSupportedException {
 public:
  explicit XFlicFormatError(std::string why) : why_(std::move(why)) {}
  std::string GetErrorMessage() const override { return why_; }

 private:
  std::string why_;
};

struct XFlicHeader {
  DWORD fileSize = 0;
  WORD frameCount = 0;
  WORD width = 0;
  WORD height = 0;
  DWORD delay = 0;  // ms between frames
  DWORD frame1Offset = 0;
  DWORD frame2Offset = 0;
};

// The header of a FLIC resource of `size` bytes. XFlicFormatError when it is shorter than the
// fields read, its magic is not 0xAF12 (the older FLI kind included), or it has no frames,
// no width or no height.
XFlicHeader ParseFlicHeader(const BYTE* data, std::size_t size);

// Where each frame starts: entry i for frame i (1 to the frame count), entry 0 unused. Frame 1
// is taken as the header says; frames 2 onwards must each have a whole frame header of type
// 0xF1FA inside the resource, else XFlicFormatError.
std::vector<DWORD> BuildFlicFrameIndex(const BYTE* data, std::size_t size, const XFlicHeader& header);

// The 8-bit picture a frame is decoded into: row y at pixels + y * pitch.
struct XFlicCanvas {
  BYTE* pixels = nullptr;
  std::ptrdiff_t pitch = 0;
  LONG width = 0;
  LONG height = 0;
};

enum class XFlicFrameResult {
  kDecoded,   // every chunk was read
  kBadFrame,  // the frame lies outside the resource or runs out of data: decoding stopped there
};

// Decodes the chunks of the frame that starts at `offset` into the canvas, over what the canvas
// shows (delta chunks change only what they name).
XFlicFrameResult DecodeFlicFrame(const BYTE* data, std::size_t size, DWORD offset,
                                 const XFlicCanvas& canvas);

// Little-endian fields, for the writer of FLIC files.
void AppendFlicU16(std::vector<BYTE>& out, WORD v);
void AppendFlicU32(std::vector<BYTE>& out, DWORD v);
void PutFlicU16(std::vector<BYTE>& out, std::size_t at, WORD v);
void PutFlicU32(std::vector<BYTE>& out, std::size_t at, DWORD v);
