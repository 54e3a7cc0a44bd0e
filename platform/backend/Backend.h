// The one seam between the platform layer and the host. Everything that touches SDL2 lives
// behind this interface; the headless backend implements it for tests and scripted runs.
//
// The layer above keeps all Windows meaning (messages, palettes, device contexts); a backend
// only shows an 8-bit frame through a palette (Display), reports raw input (EventSource),
// moves and shapes the pointer (Pointer), plays an audio stream (AudioOutput) and says what
// time it is (Clock). Each caller takes the one part it needs.
#pragma once
#include "platform/backend/AudioOutput.h"
#include "platform/backend/Display.h"
#include "platform/backend/Events.h"
#include "platform/backend/Pointer.h"
#include "platform/backend/ScriptedAnswers.h"
#include "platform/base/Clock.h"

#include <functional>
#include <memory>

namespace platform {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;

  virtual Display& GetDisplay() = 0;
  virtual EventSource& GetEvents() = 0;
  virtual Pointer& GetPointer() = 0;
  virtual AudioOutput& GetAudio() = 0;
  virtual Clock& GetClock() = 0;
  // Answers to message boxes and dialogs that a script gives; null where a person answers.
  virtual ScriptedAnswers* Answers() { return nullptr; }
};

// The backend in force. On first use it is made by the maker the platform library installs
// (the backend NEBRIX_BACKEND names: "sdl", the default, or "headless"); tests may install
// their own.
Backend& CurrentBackend();
void SetBackend(std::unique_ptr<Backend> backend);
using BackendMaker = std::unique_ptr<Backend> (*)();
void SetBackendMaker(BackendMaker maker);

// Holds on to a backend that may be replaced: while it lives, `replaced` is told of every
// backend that SetBackend takes away, before it goes (the screen lets go of its display
// then). It is told under the backend's lock and must not call CurrentBackend or SetBackend.
class BackendWatch {
 public:
  explicit BackendWatch(std::function<void(Backend& leaving)> replaced);
  ~BackendWatch();
  BackendWatch(const BackendWatch&) = delete;
  BackendWatch& operator=(const BackendWatch&) = delete;

 private:
  friend class BackendRegistry;
  std::function<void(Backend&)> replaced_;
};

}  // namespace platform
