// cliptool: the program's video clips. `make` writes an AVI clip from 8-bit frames (indexed
// PNGs in the module palette's indices, each with its duration) and an optional WAV sound
// track through libavformat; `frames` decodes a clip through the program's own player (the
// media layer's reader) into one PNG per frame; `draw` renders a scene of shapes and text
// into the indexed frames and the manifest `make` reads. Every failure is one line and writes
// nothing.
#pragma once
#include "platform/base/WinTypes.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace cliptool {

struct ManifestFrame {
  std::string png;
  DWORD durationMs = 0;
};
struct Manifest {
  std::vector<ManifestFrame> frames;
  std::string sound;  // a WAV file, or empty
};

// Reads a manifest's text ("frame FILE MS" and at most one "sound FILE", '#' comments; files
// relative to `folder`); throws tools::ToolFailure with the line's number.
Manifest ParseManifest(const std::string& text, const std::string& folder);

// The clip's bytes for the frames (indices, width x height each, one palette of 256 colours
// r g b) and their durations; `codec` "zmbv" (8-bit, lossless) or "cram" (Microsoft Video 1,
// 16-bit colour). pcm: a WAV image or empty. Throws tools::ToolFailure for a frame of 0 ms.
std::vector<BYTE> EncodeClip(int width, int height, const std::vector<std::vector<BYTE>>& frames,
                             const std::vector<DWORD>& durationsMs, const std::vector<BYTE>& palette,
                             const std::vector<BYTE>& wav, const std::string& codec);

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace cliptool
