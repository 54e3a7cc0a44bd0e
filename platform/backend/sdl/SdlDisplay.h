// The SDL backend's display: a window showing the 640 by 480 screen scaled to the window (or
// the whole display with NEBRIX_FULLSCREEN=1), through one of its two views (SdlView.h).
#pragma once
#include "platform/backend/Display.h"
#include "platform/backend/sdl/SdlView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class SdlDisplay final : public Display {
 public:
  // `opened` is called each time the window has opened.
  explicit SdlDisplay(std::function<void()> opened) : opened_(std::move(opened)) {}
  ~SdlDisplay() override { CloseDisplay(); }
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;

  bool OpenDisplay(int width, int height, bool fullscreen, const std::string& title) override;
  void CloseDisplay() override;
  void SetTitle(const std::string& title) override;
  void BringToFront() override;
  // Keeps what changed, converts only that (everything when the colours changed) and shows it.
  void Present(const FrameView& frame, const FrameChange& change) override;
  DWORD FrameIntervalMs() const override { return frameInterval_; }

  // The window and how the frame lies in it: null while the display is closed.
  SDL_Window* Window() const { return window_; }
  const SdlView* View() const { return view_.get(); }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // What the host says of the window.
  void Exposed();
  void Resized();

 private:
  std::unique_ptr<SdlView> ChooseView();
  KeptFrame Kept() const;

  std::function<void()> opened_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlView> view_;
  // What is shown: the frame's indices and colours.
  std::vector<BYTE> shadow_;
  std::optional<Palette256> shownPalette_;
  DWORD frameInterval_ = 16;
  bool probeAfterFirstFrame_ = false;  // the OpenGL probe is due once a frame is shown
  int width_ = 640, height_ = 480;
};

}  // namespace platform
