// The clip decoder library (codec/ClipCodec.h: FFmpeg's libraries behind a small one of ours),
// loaded once in a run, when the first clip is about to open. Prepare starts the load on a
// thread of its own and returns at once, so that FFmpeg's libraries come in while the program
// shows its first screens; the first clip's open waits for a load under way (or loads the
// library itself when nothing prepared it). The library stays loaded to the end of the run.
//
// The library is looked for beside the running program, then where the build made it. When it
// cannot be loaded (FFmpeg's libraries are missing, say), every clip is refused with
// MCIERR_DEVICE_NOT_INSTALLED and the loader's reason, which is also said once on stderr.
#pragma once
#include "platform/media/codec/ClipCodec.h"

#include <string>

namespace platform::media {

class ClipDecoderLibrary {
 public:
  // Starts the load unless one has started; never waits.
  static void Prepare();
  // The library's entry, once it is loaded; throws ClipError when it cannot be.
  static OpenClipFunction OpenClip();
  // Whether the library has been loaded in this run.
  static bool Loaded();

  // Tests: the file loaded from now on (empty: the usual places), as if nothing had been loaded
  // yet; a load under way finishes first. A library loaded before stays in memory.
  static void UseFileForTests(const std::string& path);
};

}  // namespace platform::media
