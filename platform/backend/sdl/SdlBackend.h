// The backend on SDL2: a real window (SdlDisplay), the host's mouse and keyboard, an audio
// device and the real clock.
#pragma once
#include "platform/backend/Backend.h"

#include <memory>

namespace platform {

// Null (with the reason on stderr) when SDL cannot start its video.
std::unique_ptr<Backend> MakeSdlBackend();

}  // namespace platform
