// One open "avivideo" device: a clip, the window it is drawn in, where it is drawn, its
// colours, its sound and its play. Mci.cpp hands each command to the device it names.
#pragma once
#include "platform/audio/MixingStage.h"
#include "platform/gdi/Screen.h"
#include "platform/media/AviClip.h"
#include "platform/media/ClipColours.h"
#include "platform/media/Mci.h"

#include <memory>
#include <string>

namespace platform::media {

class AviDevice final : public ScreenOverlay {
 public:
  AviDevice(MCIDEVICEID id, std::string path, std::unique_ptr<AviClip> clip);
  ~AviDevice() override;
  AviDevice(const AviDevice&) = delete;
  AviDevice& operator=(const AviDevice&) = delete;

  MCIDEVICEID Id() const { return id_; }
  MCIERROR Command(UINT message, DWORD flags, DWORD_PTR param);
  // Ends the device: a play under way is aborted (its notification posted when `notify`).
  void Close(bool notify);

  // The thread timer of the next frame or of the end.
  void OnTimer();

  void PaintOver(Surface& pixels) override;

 private:
  enum class Mode { Stopped, Playing, Paused };
  class Sound;

  MCIERROR Play(DWORD flags, const MCI_PLAY_PARMS* p);
  MCIERROR Stop(DWORD flags, const MCI_GENERIC_PARMS* p, bool pause);
  MCIERROR Seek(DWORD flags, const MCI_SEEK_PARMS* p);
  MCIERROR Status(DWORD flags, MCI_STATUS_PARMS* p);
  MCIERROR Set(DWORD flags, const MCI_SET_PARMS* p);
  MCIERROR SetWindow(DWORD flags, const MCI_DGV_WINDOW_PARMS* p);
  MCIERROR Put(DWORD flags, const MCI_DGV_RECT_PARMS* p);
  MCIERROR Where(DWORD flags, MCI_DGV_RECT_PARMS* p);
  MCIERROR SetVideo(DWORD flags, const MCI_DGV_SETVIDEO_PARMS* p);
  MCIERROR Realize(DWORD flags);
  MCIERROR Update(DWORD flags, const MCI_DGV_UPDATE_PARMS* p);

  // Time as the caller counts it (frames or milliseconds) and back to ticks.
  DWORD ToCallerTime(std::uint64_t tick) const;
  bool FromCallerTime(DWORD value, std::uint64_t& tick) const;
  std::uint64_t CurrentTick() const;
  std::uint64_t EndMsOfPlay() const;
  // The clock's time at which the play under way reaches the tick.
  std::uint64_t TimeOfTick(std::uint64_t tick) const;

  void ShowTick(std::uint64_t tick);
  void Remap();
  void ScheduleNext();
  void KillTimerIfAny();
  void StartSound();
  // Fades the clip's sound out over a few milliseconds (it stays a source of the stage, silent
  // after the fade, until the next play or the device's end).
  void StopSound();
  // Takes the sound off the stage at once (the device closes).
  void RemoveSound();
  void FinishPlay();
  // Ends a play without reaching its end, keeping the position it reached.
  void HaltPlay(WPARAM notifyStatus);
  void PostNotify(HWND window, WPARAM status);
  void CommandNotify(DWORD flags, DWORD_PTR callback);
  // The destination on the screen (empty when it is not shown) and the window's area repainted.
  RECT ScreenDestination() const;
  void MarkShown();
  void InvalidateDestination();
  // The source column of each destination column of a drawing `destWidth` wide (columns_).
  void MapColumns(int destWidth);

  MCIDEVICEID id_;
  std::string path_;
  std::unique_ptr<AviClip> clip_;
  ClipPicture picture_;
  ClipColours colours_;
  std::vector<BYTE> mapped_;  // the picture in device indices
  std::uint64_t mappedSerial_ = UINT64_MAX;
  std::vector<int> columns_;  // the source column of each destination column

  HWND window_ = nullptr;
  RECT dest_{};    // left, top, width, height in the window's client area
  RECT source_{};  // left, top, width, height of the picture
  HPALETTE palette_ = nullptr;
  bool background_ = false;
  DWORD timeFormat_ = MCI_FORMAT_FRAMES;

  Mode mode_ = Mode::Stopped;
  std::uint64_t positionTick_ = 0;  // where a stopped or paused clip stands
  std::int64_t originMs_ = 0;       // the clock's time of tick 0 of the play under way (before
                                    // the clock's start for a play from a late frame)
  std::uint64_t toTick_ = 0;        // where the play under way ends
  HWND notifyWindow_ = nullptr;     // the play's notification is due there
  bool notifyPending_ = false;
  UINT_PTR timer_ = 0;
  std::unique_ptr<Sound> sound_;
};

}  // namespace platform::media
