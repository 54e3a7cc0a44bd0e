// The one seam between the platform layer and the host. Everything that touches SDL2 lives
// behind this interface; the headless backend implements it for tests and scripted runs.
//
// The layer above keeps all Windows meaning (messages, palettes, device contexts); a backend
// only shows an 8-bit frame through a palette, reports raw input, plays an audio stream and
// says what time it is.
#pragma once
#include "platform/base/Clock.h"
#include "platform/base/WinTypes.h"

#include <array>
#include <vector>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

struct Rgb {
  BYTE r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
using Palette256 = std::array<Rgb, 256>;

// What changed on the screen since the frame shown before: the bounding box of the changed
// pixels (empty when none) and whether the palette changed (then every pixel may look new).
struct FrameChange {
  RECT pixels{};
  bool palette = false;
};

// Raw input as the host reports it, in logical screen coordinates (0..639, 0..479).
struct BackendEvent {
  enum class Type { None, MouseMove, MouseDown, MouseUp, Wheel, KeyDown, KeyUp, Text,
                    FocusGained, FocusLost, Expose, Quit, LockKey };
  Type type = Type::None;
  int x = 0, y = 0;       // mouse position (all mouse events)
  int button = 0;         // 1 left, 2 right, 3 middle
  int wheel = 0;          // wheel steps, positive away from the user
  int vk = 0;             // Windows virtual-key code (key events)
  bool repeat = false;    // auto-repeated key press
  bool on = false;        // LockKey: whether the lock key `vk` is on (the host's own state)
  std::string text;       // UTF-8 text typed (Text events)
  DWORD time = 0;         // timeGetTime() when the event arrived
};

// The answers a script gives to message boxes and dialogs, oldest first.
class ScriptedAnswers {
 public:
  virtual ~ScriptedAnswers() = default;
  // The oldest answer that has come and that nothing took yet.
  virtual std::optional<std::string> TakeAnswer() = 0;
  // True when nothing left could still answer: a box that waits for an answer then takes its
  // default.
  virtual bool NoMoreAnswers() const = 0;
};

// Cursor shapes a backend can show. Program cursors arrive as 32x32 1-bit AND/XOR masks.
struct CursorImage {
  int width = 32, height = 32;
  int hotX = 0, hotY = 0;
  std::vector<BYTE> andMask;  // 1 bit per pixel, rows padded to 16 bits, top row first
  std::vector<BYTE> xorMask;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;

  // Display: one logical screen of width by height 8-bit pixels.
  virtual bool OpenDisplay(int width, int height, bool fullscreen, const std::string& title) = 0;
  virtual void CloseDisplay() = 0;
  // The title of the display's window (the program's main window's text).
  virtual void SetTitle(const std::string& title) { (void)title; }
  // Shows the frame converted through the palette. Called at once whenever the screen's
  // pixels or the device palette change (palette animation is visible frame by frame).
  virtual void Present(const BYTE* pixels, int pitch, int width, int height,
                       const Palette256& palette) = 0;
  // The same, told what changed since the frame before, so that a display can convert and
  // upload only that much. The screen calls this one; by default it is Present.
  virtual void PresentChange(const BYTE* pixels, int pitch, int width, int height,
                             const Palette256& palette, const FrameChange& change) {
    (void)change;
    Present(pixels, pitch, width, height, palette);
  }
  // The least time between two frames the display shows (its refresh period), in ms. The
  // screen holds a frame that comes sooner back for the next slot. 0 (the default): every
  // frame is shown at once, as the headless backend and test backends need.
  virtual DWORD FrameIntervalMs() const { return 0; }

  // Events: PollEvent never blocks; WaitEvent blocks until an event may be ready or
  // `timeoutMs` has passed (under a virtual clock it advances the clock instead of sleeping).
  virtual bool PollEvent(BackendEvent& out) = 0;
  virtual void WaitEvent(DWORD timeoutMs) = 0;

  // Pointer.
  virtual void SetCursorImage(const CursorImage* image) = 0;  // nullptr: the system arrow
  virtual void SetCursorVisible(bool visible) = 0;
  virtual void WarpMouse(int x, int y) = 0;
  virtual void ConfineMouse(const RECT* rect) = 0;  // nullptr: free
  virtual POINT MousePosition() const = 0;

  // Audio: a stream of signed 16-bit interleaved samples, pulled by `fill` on the backend's
  // own thread. Lock/Unlock guard what that thread shares with the UI thread.
  using AudioFill = std::function<void(BYTE* out, int bytes)>;
  virtual bool OpenAudio(int rate, int channels, AudioFill fill) = 0;
  virtual void CloseAudio() = 0;
  virtual void LockAudio() = 0;
  virtual void UnlockAudio() = 0;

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
