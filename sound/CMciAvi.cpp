/*
 * Plays AVI clips through MCI inside a window of the program. Open gets a device and enters the
 * clip in a map by window and device id; RouteWindowMessage uses that map to bring paint, destroy
 * and end-of-play messages back to the clip. PlayIn places the picture, chooses the palette and
 * starts play without waiting for the end. OnEvent ties these steps to the rest of the program: it
 * switches the sound device off before play and on again afterwards, and tells the owning movie. A
 * clip set to delete itself is gone once it closes.
 */
#include "sound/CMciAvi.h"

#include "framework/core/XPurgeable.h"
#include "framework/display/XWindow.h"
#include "framework/graphics/CPalId.h"
#include "framework/services/XAppPaletteServices.h"
#include "framework/services/XMachineServices.h"
#include "platform/base/Exceptions.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Palette.h"
#include "platform/windows/WindowDC.h"
#include "sound/CSoundChannel.h"
#include "sound/SoundDeviceChoice.h"
#include "sound/WQTMovie.h"

#include <array>
#include <cstdio>
#include <map>

namespace sound {
namespace {

// The window maps: for every window that holds clips, its clips by device id. They grow with
// the windows and clips of the run (a fixed table of five windows left a sixth window's clip
// without its end), and a map left empty is removed.
std::map<platform::Window*, std::map<MCIDEVICEID, CMciAvi*>>& WindowMaps() {
  static std::map<platform::Window*, std::map<MCIDEVICEID, CMciAvi*>> maps;
  return maps;
}

// MCI device ids are unique within the process, so the id finds the clip without its window.
CMciAvi* FindByDevice(MCIDEVICEID id) {
  for (auto& [window, clips] : WindowMaps()) {
    auto it = clips.find(id);
    if (it != clips.end()) return it->second;
  }
  return nullptr;
}

// The Windows version word: the top bit set for the 3.x and 95 families, the major version in
// the low byte.
bool IsWin95Family() {
  const DWORD v = GetOSVersionWord();
  // Windows 95 reports the top bit and major version 4 and passes. The 3.x family has the bit but
  // major version 3, and NT lacks the bit, so both fail.
  return (v & 0x80000000u) != 0 && (v & 0xFF) >= 4;
}

bool IsPaletteDisplay() {
  HDC dc = ::GetDC(nullptr);
  const bool palette = dc && (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0;
  if (dc) ::ReleaseDC(nullptr, dc);
  return palette;
}

// Fills the window's client area with black (the view's BlackenWindow).
void BlackenWindow(platform::Window* window) {
  // The window may already be destroyed when a clip reports its end.
  if (!window || !platform::WindowSystem::IsLive(window)) return;
  HDC dc = ::GetDC(window);
  if (!dc) return;
  RECT r{};
  GetClientRect(window, &r);
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ::ReleaseDC(window, dc);
}

void RealizeBlackPalette(platform::Window* frame) {
  std::array<BYTE, 3 * CPalId::kEntries> zero{};
  CPalId black;
  black.CreateFromRGB(zero.data());
  HDC dc = ::GetDC(frame);
  if (!dc) return;
  HPALETTE old = SelectPalette(dc, black.GetSafeHandle(), FALSE);
  RealizePalette(dc);
  // The old palette goes back in, so the black one is not left selected in the DC.
  SelectPalette(dc, old, FALSE);
  ::ReleaseDC(frame, dc);
}

}  // namespace

// Being a CFileException of kind hardIO, it is also caught by handlers for file errors; the MCI
// code is kept for the message.
CClipException::CClipException(std::string path, MCIERROR error)
    : CFileException(CFileException::hardIO, -1, std::move(path)), error_(error) {}

std::string CClipException::GetErrorMessage() const {
  char reason[256] = {};
  // MCI has no text for a code it does not know; the number is shown instead.
  if (!mciGetErrorString(error_, reason, sizeof reason) || reason[0] == 0) {
    std::snprintf(reason, sizeof reason, "The media player refused it (error %u).", static_cast<unsigned>(error_));
  }
  return "The video clip " + m_strFileName + " cannot be played: " + reason;
}

CMciAvi::CMciAvi(const std::string& path, XWindow* window, const XPoint& position, const XSize& size, DWORD flags,
                 XMovie* owner, bool deleteOnClose)
    : deleteOnClose_(deleteOnClose), position_(position), flags_(flags), owner_(owner) {
  const std::int64_t free = EnsureMemoryFor(kMemoryNeeded);
  // An answer of -1 is let through; only a real figure below the need stops the clip.
  if (free != -1 && free < std::int64_t(kMemoryNeeded)) throw CMemoryException();
  const int result = Open(window ? window->GetView() : nullptr, path);
  // A throw here skips the destructor, but leaves no device open, since Open closes the device
  // itself when it fails after opening one.
  switch (result) {
    case 0: break;
    case int(MCIERR_OUT_OF_MEMORY): throw CMemoryException();
    case int(MCIERR_FILE_NOT_FOUND): throw CFileException(CFileException::fileNotFound, -1, path);
    case int(MCIERR_UNSUPPORTED_FUNCTION):
    case int(MCIERR_DEVICE_NOT_INSTALLED): throw CNotSupportedException();
    default: throw CClipException(path, static_cast<MCIERROR>(result));
  }
  // A size counts only when both sides are given. Otherwise the clip's own size is asked for; MCI
  // returns width and height in the right and bottom fields.
  if (size.cx != 0 && size.cy != 0) {
    size_ = size;
  } else if (device_) {
    MCI_DGV_RECT_PARMS where{};
    if (Send(MCI_WHERE, MCI_DGV_WHERE_SOURCE, &where) == 0) size_ = XSize(where.rc.right, where.rc.bottom);
  }
  // A blackout clip starts with neither bit: it uses no program palette and is realized normally.
  // Other clips get both.
  paletteMode_ = (flags_ & XMovie::kBlackout) ? 0 : (kRealizeBackground | kProgramPalette);
}

CMciAvi::~CMciAvi() {
  // Otherwise Close would delete the object a second time.
  deleteOnClose_ = false;  // going already
  Close();
}

MCIERROR CMciAvi::Send(UINT message, DWORD flags, void* params) {
  return mciSendCommand(device_, message, flags, reinterpret_cast<DWORD_PTR>(params));
}

int CMciAvi::Open(platform::Window* window, const std::string& path) {
  Close();
  // The Win32s way (an MCI child window of the program's window, painted through a helper
  // library) has no place here: this device draws into the program's window on every system.
  MCI_DGV_OPEN_PARMS open{};
  open.lpstrDeviceType = "avivideo";
  open.lpstrElementName = path.c_str();
  // Sent directly with device 0, because the clip has no device id until this call returns one.
  MCIERROR r = mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open));
  if (r != 0) return int(r);
  device_ = open.wDeviceID;
  window_ = window;
  if (window) {
    MCI_DGV_WINDOW_PARMS w{};
    w.hWnd = window;
    r = Send(MCI_WINDOW, MCI_DGV_WINDOW_HWND, &w);
    if (r != 0) {
      MCI_GENERIC_PARMS g{};
      // Closed by hand: the clip is not in the window map yet, and Close would also report an
      // event and might delete the object.
      Send(MCI_CLOSE, 0, &g);
      device_ = 0;
      window_ = nullptr;
      return int(r);
    }
    // Drops the window's pending paint request.
    ValidateRect(window, nullptr);
  }
  // Enter uses both the window and the device id as keys, so they must be set by now.
  Enter();
  OnEvent(kOpened);
  return 0;
}

int CMciAvi::Close() {
  if (!device_) {
    window_ = nullptr;
    return 0;
  }
  const bool deleteOnClose = deleteOnClose_;
  // Stop closes a self-deleting clip that is playing. With the flag cleared, it cannot come back
  // into this function and delete the clip halfway through.
  deleteOnClose_ = false;
  Stop();
  MCI_GENERIC_PARMS g{};
  const MCIERROR r = Send(MCI_CLOSE, 0, &g);
  // Must come before the device id and window are cleared, as Leave finds the entry by them.
  Leave();
  device_ = 0;
  window_ = nullptr;
  OnEvent(kClosed);
  // A clip made to delete itself when it closes has no other owner.
  if (deleteOnClose) delete this;
  // The code is in a local variable, so it can be returned after the object is gone.
  return int(r);
}

int CMciAvi::Stop() {
  if (device_) {
    MCI_GENERIC_PARMS g{};
    Send(MCI_STOP, 0, &g);
  }
  if (playing_) {
    // Cleared before the event, so a further stop or a late notification does not report the end
    // twice. A clip that is not playing reports nothing.
    playing_ = 0;
    OnEvent(kEnded);
    // Close may delete the clip; no member is touched after it.
    if (deleteOnClose_) Close();
  }
  return 0;
}

int CMciAvi::Rewind() {
  Stop();
  if (device_) {
    MCI_SEEK_PARMS s{};
    Send(MCI_SEEK, MCI_SEEK_TO_START, &s);
  }
  return 0;
}

int CMciAvi::PlayAtOwnPlace(int mode) { return PlayIn(position_, size_, mode); }

int CMciAvi::PlayIn(const XPoint& position, const XSize& size, int mode) {
  // Mode 0 keeps the palette mode in force; any other value replaces it for later plays too.
  if (mode != 0) paletteMode_ = mode;
  // With position and size all zero, nothing is sent and the picture stays where the device has
  // it.
  const bool placed = position.x != 0 || position.y != 0 || size.cx != 0 || size.cy != 0;
  if (placed) {
    XSize s = size;
    if (s.cx == 0 || s.cy == 0) {
      if (!device_) return int(MCIERR_DEVICE_NOT_READY);
      MCI_DGV_RECT_PARMS where{};
      const MCIERROR r = Send(MCI_WHERE, MCI_DGV_WHERE_SOURCE, &where);
      if (r != 0) return int(r);
      // Only the missing side is filled in, so proportions can change: 160 by 0 for a 320 by 240
      // clip gives 160 by 240.
      if (s.cx == 0) s.cx = where.rc.right;
      if (s.cy == 0) s.cy = where.rc.bottom;
    }
    MCI_DGV_RECT_PARMS put{};
    // MCI reads right and bottom as width and height: position 10, 20 and size 160 by 120 go in as
    // 10, 20, 160, 120, not as 170 and 140.
    put.rc = RECT{position.x, position.y, s.cx, s.cy};
    const MCIERROR r = Send(MCI_PUT, MCI_DGV_RECT | MCI_DGV_PUT_DESTINATION, &put);
    if (r != 0) return int(r);
  }
  MCI_DGV_SETVIDEO_PARMS video{};
  video.dwItem = MCI_DGV_SETVIDEO_PALHANDLE;
  CPalId* appPalette = GetAppPalette();
  // A handle of 0 makes the driver use its default palette.
  video.dwValue = (paletteMode_ & kProgramPalette) && appPalette ? reinterpret_cast<DWORD_PTR>(appPalette->GetSafeHandle()) : 0;
  Send(MCI_SETVIDEO, MCI_DGV_SETVIDEO_ITEM | MCI_DGV_SETVIDEO_VALUE, &video);
  MCI_GENERIC_PARMS realize{};
  Send(MCI_REALIZE, (paletteMode_ & kRealizeBackground) ? MCI_DGV_REALIZE_BKGD : MCI_DGV_REALIZE_NORM, &realize);
  // Sound is switched off only after the placing has succeeded, so the early returns above leave
  // it alone. From here on, a failed play or the end switches it back on.
  OnEvent(kAboutToPlay);
  MCI_PLAY_PARMS play{};
  // MCI posts MM_MCINOTIFY to this window when play ends; RouteWindowMessage then finds the clip
  // by the device id in the message.
  play.dwCallback = reinterpret_cast<DWORD_PTR>(window_);
  const MCIERROR r = Send(MCI_PLAY, MCI_NOTIFY, &play);
  if (r != 0) {
    // The owner hears nothing of a failed start; the caller gets the MCI code.
    OnEvent(kPlayFailed);
    return int(r);
  }
  playing_ = 1;
  OnEvent(kPlaying);
  return 0;
}

bool CMciAvi::BlackoutApplies() const {
  return (flags_ & XMovie::kBlackout) != 0 && IsPaletteDisplay() && GetAppPalette() != nullptr;
}

void CMciAvi::OnEvent(int kind) {
  switch (kind) {
    case kOpened:
      if (BlackoutApplies()) BlackenWindow(window_);
      break;
    case kAboutToPlay:
      if (CSoundDevice* device = GetCurrentSoundDevice()) SetSoundActive(device, FALSE, FALSE);
      break;
    case kPlayFailed:
    case kEnded: {
      platform::Window* frame = window_ && platform::WindowSystem::IsLive(window_) ? window_->TopLevel() : nullptr;
      if (BlackoutApplies() && frame) {
        BlackenWindow(window_);
        if (IsWin95Family()) {
          RealizeBlackPalette(frame);
        } else {
          frame->Send(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(frame), 0);
        }
      }
      // Sound is active again before the owner hears of the end, so the owner can start a sound
      // from its handler.
      if (CSoundDevice* device = GetCurrentSoundDevice()) SetSoundActive(device, TRUE, FALSE);
      if (kind == kEnded && owner_) owner_->OnMovieEvent(XMovie::kEnded);
      break;
    }
    case kPlaying:
      if (owner_) owner_->OnMovieEvent(XMovie::kStarted);
      break;
    default:
      break;
  }
}

void CMciAvi::HandleRoutedMessage(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_DESTROY:
      Close();
      break;
    case WM_PAINT: {
      if (!device_ || !window_) break;
      MCI_DGV_UPDATE_PARMS update{};
      HDC dc = ::GetDC(window_);
      update.hDC = dc;
      // MCI_WAIT keeps the call until the frame is drawn, as the DC is released right after it.
      Send(MCI_UPDATE, MCI_DGV_UPDATE_HDC | MCI_WAIT, &update);
      if (dc) ::ReleaseDC(window_, dc);
      break;
    }
    case MM_MCINOTIFY:
      // An aborted play is not handled here: Stop reports that end itself.
      if (wParam == MCI_NOTIFY_SUCCESSFUL || wParam == MCI_NOTIFY_SUPERSEDED || wParam == MCI_NOTIFY_FAILURE) {
        // Skips a notification for an end that was already reported.
        if (playing_) {
          playing_ = 0;
          OnEvent(kEnded);
          if (deleteOnClose_) Close();
        }
      }
      break;
    default:
      break;
  }
}

// The window's map is made on first use. A clip opened without a window is entered under null.
void CMciAvi::Enter() { WindowMaps()[window_][device_] = this; }

void CMciAvi::Leave() {
  auto& maps = WindowMaps();
  auto it = maps.find(window_);
  if (it == maps.end()) return;
  it->second.erase(device_);
  if (it->second.empty()) maps.erase(it);
}

int RouteWindowMessage(platform::Window* window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY || message == WM_PAINT) {
    auto& maps = WindowMaps();
    auto it = maps.find(window);
    if (it != maps.end()) {
      // Closing a clip changes the map: work on a copy of its device ids.
      std::vector<MCIDEVICEID> ids;
      for (const auto& [id, clip] : it->second) ids.push_back(id);
      for (MCIDEVICEID id : ids) {
        // Each id is looked up again, since handling one clip may have closed another in the list.
        if (CMciAvi* clip = FindByDevice(id)) clip->HandleRoutedMessage(message, wParam, lParam);
      }
    }
  } else if (message == MM_MCINOTIFY) {
    // The low word of the message's lParam carries the device id; the window it came to is not
    // needed.
    const MCIDEVICEID id = LOWORD(DWORD(lParam));
    if (id != 0) {
      if (CMciAvi* clip = FindByDevice(id)) clip->HandleRoutedMessage(message, wParam, lParam);
    }
  }
  // Left button presses stop here and are not offered to the QuickTime movies.
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) return 0;
  return OfferQuickTimeMovies(message, wParam, lParam);
}

int CountClipsOfWindow(const platform::Window* window) {
  // The cast only matches the map's key type; the window is not changed.
  auto it = WindowMaps().find(const_cast<platform::Window*>(window));
  return it == WindowMaps().end() ? 0 : int(it->second.size());
}

// Also counts the clips opened without a window.
int CountOpenClips() {
  int n = 0;
  for (const auto& [w, clips] : WindowMaps()) n += int(clips.size());
  return n;
}

}  // namespace sound
