// AVI clips through the media control interface's "avivideo" device, drawn inside the
// program's window. A clip is opened when it is made, placed and played at its position, and
// reports its events to the XMovie that owns it. Every clip is entered in its window's map
// and found again by its device id, so that the view's messages reach it (RouteWindowMessage):
// WM_PAINT and WM_DESTROY go to every clip of the window, MM_MCINOTIFY to the clip whose
// device id it carries, however many windows hold clips.
#pragma once
#include "platform/base/Exceptions.h"
#include "platform/media/Mci.h"
#include "sound/XMovie.h"

#include <string>

class XWindow;

namespace sound {

// A clip the media player would not open for a reason of its own (a damaged file, one it
// cannot play): the class library's hard I/O error on the clip's file, whose text is the
// player's reason for it.
class CClipException : public CFileException {
 public:
  CClipException(std::string path, MCIERROR error);
  std::string GetErrorMessage() const override;
  MCIERROR Error() const { return error_; }

 private:
  MCIERROR error_;
};

class CMciAvi final : public WMovieBase {
 public:
  // The clip's events (OnEvent).
  enum Event { kOpened = 0, kClosed = 1, kAboutToPlay = 2, kPlayFailed = 3, kPlaying = 4, kEnded = 5 };
  // Palette-mode bits: realise the clip's palette as a background palette; give the clip the
  // program's palette.
  static constexpr int kRealizeBackground = 0x1;
  static constexpr int kProgramPalette = 0x2;
  // The free memory a clip needs.
  static constexpr std::uint64_t kMemoryNeeded = 0x200000;

  // Opens the clip in the window's view (window null: opened without one). Throws what the
  // opening's MCI result stands for: 264 CMemoryException (also when 2 MB cannot be had); 275
  // CFileException fileNotFound; 274 and 306 CNotSupportedException; any other
  // CClipException (a CFileException hardIO that says the player's reason); all with
  // operating-system error -1.
  CMciAvi(const std::string& path, XWindow* window, const XPoint& position, const XSize& size, DWORD flags,
          XMovie* owner, bool deleteOnClose = false);
  ~CMciAvi() override;

  // From the zero point with the clip's size.
  XRect GetRect() override { return XRect(XPoint(0, 0), size_); }
  XSize GetSize() override { return size_; }
  int IsPlaying() override { return playing_; }
  // PlayAtOwnPlace(0).
  int Play() override { return PlayAtOwnPlace(0); }
  // MCI_STOP; an ending play reports its end. 0.
  int Stop() override;
  // Stop, then back to the first frame.
  int Rewind() override;

  // Closes first; opens the device on the path in the window. 0, or the MCI error.
  int Open(platform::Window* window, const std::string& path);
  // The MCI_CLOSE result (0 without a device).
  int Close();
  int PlayAtOwnPlace(int mode);
  // Places the clip (a missing width or height is the clip's own) and plays it with its end
  // notified to the owner window. A non-zero mode replaces the palette mode.
  int PlayIn(const XPoint& position, const XSize& size, int mode);
  void OnEvent(int kind);

  // A message the view routes to the clip (RouteWindowMessage).
  void HandleRoutedMessage(UINT message, WPARAM wParam, LPARAM lParam);

  MCIDEVICEID GetDeviceId() const { return device_; }
  platform::Window* GetOwnerWindow() const { return window_; }
  int GetPaletteMode() const { return paletteMode_; }
  DWORD GetFlags() const { return flags_; }

 private:
  MCIERROR Send(UINT message, DWORD flags, void* params);
  // The clip's notifications, from the map of its window.
  void Enter();
  void Leave();
  bool BlackoutApplies() const;

  bool deleteOnClose_;
  MCIDEVICEID device_ = 0;
  platform::Window* window_ = nullptr;  // the owner window, not owned
  int playing_ = 0;
  int paletteMode_ = 0;
  XPoint position_;
  XSize size_;
  DWORD flags_;
  XMovie* owner_;
};

// The view's router, called first for every message of the main view: WM_DESTROY and WM_PAINT
// to every clip of that window, MM_MCINOTIFY to the clip whose device id is in lParam's low
// word (none for 0). Then every WQTMovie is offered the message (except left-button presses
// and double clicks). Answers 1 when something used the message.
int RouteWindowMessage(platform::Window* window, UINT message, WPARAM wParam, LPARAM lParam);

// The clips open now in a window's map, and in all (tests).
int CountClipsOfWindow(const platform::Window* window);
int CountOpenClips();

}  // namespace sound
