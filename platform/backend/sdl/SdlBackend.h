// The backend on SDL2: a real window showing the 640 by 480 screen scaled to the window (or
// the whole display with NEBRIX_FULLSCREEN=1), the host's mouse and keyboard, an audio
// device and the real clock.
#pragma once
#include "platform/backend/Backend.h"

#include <memory>

namespace platform {

// Null (with the reason on stderr) when SDL cannot start its video.
std::unique_ptr<Backend> MakeSdlBackend();

// The Windows virtual-key code of an SDL scancode (US layout), 0 for keys it does not know.
int VirtualKeyFromScancode(int scancode);

}  // namespace platform
