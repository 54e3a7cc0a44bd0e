// Writing FLC animations as the program's FLIC reader reads them: frame 1 in byte runs, every
// later frame as a word delta from the one before (a frame with nothing changed has no chunk),
// and optionally a last ring frame that brings frame 1 back.
#pragma once
#include "framework/formats/XFlicFormat.h"
#include "platform/base/WinTypes.h"

#include <vector>

namespace flictool {

// Frames of width by height palette indices, row by row, all of one size.
struct FlicFrames {
  LONG width = 0;
  LONG height = 0;
  DWORD delay = 0;  // ms between frames
  std::vector<std::vector<BYTE>> frames;
};

// Widths and heights the writer takes: a word-delta line then needs fewer than 0x4000 packets.
inline constexpr LONG kMaxFlicSide = 32767;
// With a ring frame, one frame more than the pictures.
inline constexpr std::size_t kMaxFlicFrames = 65535;

// The FLC file (magic 0xAF12). With ring, a last frame turns the last picture back into the
// first, counted in the frame count: stepping then goes on with frame 2 as the program's
// textures do. Throws tools::ToolFailure for frames it cannot write (none, sizes that differ or
// are out of range, too many).
std::vector<BYTE> EncodeFlic(const FlicFrames& frames, bool ring);

// The byte-run chunk data of a whole picture and the word-delta chunk data that turns `from`
// into `to` (empty when nothing changed).
std::vector<BYTE> EncodeByteRun(const std::vector<BYTE>& picture, LONG width, LONG height);
std::vector<BYTE> EncodeWordDelta(const std::vector<BYTE>& from, const std::vector<BYTE>& to,
                                  LONG width, LONG height);

// Every frame of a FLIC, 1 to the frame count, decoded in order by the format library into a
// picture that starts blank (index 0), as a texture steps through them. Throws
// tools::ToolFailure for a FLIC the program does not show or a frame whose data run out.
std::vector<std::vector<BYTE>> DecodeFlicFrames(const std::vector<BYTE>& flic, XFlicHeader* header);

}  // namespace flictool
