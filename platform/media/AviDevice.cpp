/*
 * Plays one open AVI clip over a window by answering MCI commands. A play fixes originMs_, and
 * from then on the clock alone decides which tick is due; a timer, or a loop when the caller
 * waits, moves the picture along. ShowTick decodes into picture_ and marks the screen dirty, and
 * PaintOver later maps that picture to palette bytes and copies it over the window's pixels. The
 * sound runs on the mixing stage, placed by the same clock. Timer, sound and overlay all point
 * back at the device, so they must be withdrawn before it goes.
 */
#include "platform/media/AviDevice.h"

#include "platform/base/Clock.h"
#include "platform/base/Trace.h"
#include "platform/gdi/Palette.h"
#include "platform/windows/Window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace platform::media {
namespace {

// The devices by their frame timers (thread timers of the UI thread).
std::map<UINT_PTR, AviDevice*>& Timers() {
  static std::map<UINT_PTR, AviDevice*> timers;
  return timers;
}

void TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  // An id that is no longer in the map belongs to a play that has been stopped or rescheduled, and
  // is ignored.
  auto it = Timers().find(id);
  if (it != Timers().end()) it->second->OnTimer();
}

std::string Number(std::uint64_t v) { return std::to_string(v); }
std::string Now() { return std::to_string(CurrentClock().NowMs()); }

}  // namespace

// The clip's sound as a source of the mixing stage: its samples are already in the stage's
// own format, so they pass unchanged. Stopped, it does not fall silent in one sample (a click):
// it fades out over its next few milliseconds, then has nothing more to play.
class AviDevice::Sound final : public AudioSource {
 public:
  // 5 ms of the clip's rate.
  static constexpr std::size_t kFadeFrames = AviClip::kAudioRate / 200;

  // Only a reference to the samples is kept, so the clip must outlive its sound.
  explicit Sound(const std::vector<std::int16_t>& pcm) : pcm_(pcm) {
    format_.wFormatTag = WAVE_FORMAT_PCM;
    format_.nChannels = AviClip::kAudioChannels;
    format_.nSamplesPerSec = AviClip::kAudioRate;
    format_.wBitsPerSample = 16;
    format_.nBlockAlign = 4;
    format_.nAvgBytesPerSec = AviClip::kAudioRate * 4;
  }
  const WAVEFORMATEX& SourceFormat() const override { return format_; }
  std::size_t PeekFrames(BYTE* out, std::size_t maxFrames) override {
    // Positions count stereo frames, each two samples or 4 bytes. Peeking does not advance; only
    // TakeFrames does. The fade level depends on the position alone, so peeking the same frames
    // twice gives the same bytes.
    const std::size_t total = pcm_.size() / 2;
    if (position_ >= total) return 0;
    std::size_t n = std::min(maxFrames, total - position_);
    if (!fading_) {
      std::memcpy(out, &pcm_[position_ * 2], n * 4);
      return n;
    }
    const std::size_t into = position_ - fadeStart_;
    if (into >= kFadeFrames) return 0;
    // The fade is 22050 / 200 = 110 frames long: 100 frames in, at most 10 are left. The gain
    // falls from 110/111 to 1/111, and after that PeekFrames reports nothing more.
    n = std::min(n, kFadeFrames - into);
    auto* samples = reinterpret_cast<std::int16_t*>(out);
    for (std::size_t i = 0; i < n; ++i) {
      // From the full level down to the last step before silence.
      const float gain = float(kFadeFrames - (into + i)) / float(kFadeFrames + 1);
      for (std::size_t c = 0; c < 2; ++c)
        samples[2 * i + c] = std::int16_t(std::lround(pcm_[(position_ + i) * 2 + c] * gain));
    }
    return n;
  }
  void TakeFrames(std::size_t frames) override { position_ += frames; }
  // Plays on from `frame` at the full level.
  void SetPosition(std::size_t frame) {
    // A position past the last sample is allowed; PeekFrames then answers 0.
    position_ = frame;
    fading_ = false;
  }
  // Fades out from where it stands.
  void FadeOut() {
    // A second stop must not move fadeStart_, or the level would jump back up and the fade begin
    // again.
    if (fading_) return;
    fading_ = true;
    fadeStart_ = position_;
  }
  // Whether the mixing stage holds this sound. It stays true through a fade and after it; only
  // RemoveSound clears it.
  bool added = false;

 private:
  const std::vector<std::int16_t>& pcm_;
  WAVEFORMATEX format_{};
  std::size_t position_ = 0;
  bool fading_ = false;
  std::size_t fadeStart_ = 0;
};

AviDevice::AviDevice(MCIDEVICEID id, std::string path, std::unique_ptr<AviClip> clip)
    : id_(id), path_(std::move(path)), clip_(std::move(clip)) {
  // In source_ and dest_, right and bottom hold the width and height, not the far edges. A
  // destination of {10, 20, 320, 240} covers x from 10 up to 330.
  source_ = RECT{0, 0, clip_->Width(), clip_->Height()};
  dest_ = source_;
  picture_.width = clip_->Width();
  picture_.height = clip_->Height();
  // The picture has its size by now, and the first frame is decoded at once so there is something
  // to paint before any play.
  clip_->DecodeThrough(0, picture_);
  if (clip_->HasAudio()) sound_ = std::make_unique<Sound>(clip_->Audio());
  TheScreen().AddOverlay(this);
  Trace::Line("clip", {{"event", "open"}, {"device", Number(id_)}, {"file", path_}, {"width", Number(clip_->Width())},
                       {"height", Number(clip_->Height())}, {"frames", Number(clip_->FrameCount())},
                       {"length", Number(clip_->LengthMs())}, {"sound", clip_->HasAudio() ? "yes" : "no"},
                       {"time", Now()}});
}

// The first two steps do nothing if Close has already run, so a device may be destroyed with or
// without it.
AviDevice::~AviDevice() {
  KillTimerIfAny();
  RemoveSound();
  TheScreen().RemoveOverlay(this);
}

void AviDevice::Close(bool notify) {
  if (mode_ == Mode::Playing) HaltPlay(MCI_NOTIFY_ABORTED);
  if (!notify) notifyPending_ = false;
  // The window has to repaint what the clip covered, and window_ and dest_ still say where that
  // is.
  InvalidateDestination();
  KillTimerIfAny();
  RemoveSound();
  TheScreen().RemoveOverlay(this);
  Trace::Line("clip", {{"event", "close"}, {"device", Number(id_)}, {"time", Now()}});
}

MCIERROR AviDevice::Command(UINT message, DWORD flags, DWORD_PTR param) {
  switch (message) {
    case MCI_PLAY: return Play(flags, reinterpret_cast<const MCI_PLAY_PARMS*>(param));
    case MCI_STOP: return Stop(flags, reinterpret_cast<const MCI_GENERIC_PARMS*>(param), false);
    case MCI_PAUSE: return Stop(flags, reinterpret_cast<const MCI_GENERIC_PARMS*>(param), true);
    case MCI_RESUME: {
      // Resuming a device that is not paused succeeds and does nothing, without a notification.
      if (mode_ != Mode::Paused) return 0;
      MCI_PLAY_PARMS p{};
      if (param) p.dwCallback = reinterpret_cast<const MCI_GENERIC_PARMS*>(param)->dwCallback;
      // Only the notify flag is passed on, so the play starts from the position held and, without
      // MCI_TO, runs to the clip's end.
      return Play(flags & MCI_NOTIFY, &p);
    }
    case MCI_SEEK: return Seek(flags, reinterpret_cast<const MCI_SEEK_PARMS*>(param));
    case MCI_STATUS: return Status(flags, reinterpret_cast<MCI_STATUS_PARMS*>(param));
    case MCI_SET: return Set(flags, reinterpret_cast<const MCI_SET_PARMS*>(param));
    case MCI_WINDOW: return SetWindow(flags, reinterpret_cast<const MCI_DGV_WINDOW_PARMS*>(param));
    case MCI_PUT: return Put(flags, reinterpret_cast<const MCI_DGV_RECT_PARMS*>(param));
    case MCI_WHERE: return Where(flags, reinterpret_cast<MCI_DGV_RECT_PARMS*>(param));
    case MCI_SETVIDEO: return SetVideo(flags, reinterpret_cast<const MCI_DGV_SETVIDEO_PARMS*>(param));
    case MCI_REALIZE: return Realize(flags);
    case MCI_UPDATE: return Update(flags, reinterpret_cast<const MCI_DGV_UPDATE_PARMS*>(param));
    default: return MCIERR_UNRECOGNIZED_COMMAND;
  }
}

// ---- time -------------------------------------------------------------------------------------

DWORD AviDevice::ToCallerTime(std::uint64_t tick) const {
  const std::uint64_t v = timeFormat_ == MCI_FORMAT_MILLISECONDS ? clip_->TickToMs(tick) : tick;
  // A value too large for the caller's 32-bit field is held at its maximum instead of wrapping.
  return static_cast<DWORD>(std::min<std::uint64_t>(v, 0xFFFFFFFFu));
}

bool AviDevice::FromCallerTime(DWORD value, std::uint64_t& tick) const {
  tick = timeFormat_ == MCI_FORMAT_MILLISECONDS ? clip_->MsToTick(value) : value;
  // The frame count itself is allowed, as the position after the last frame. For 250 frames at
  // 1/25 second, 10000 ms gives tick 250 and passes, while 10040 ms gives 251 and is refused.
  return tick <= clip_->FrameCount();
}

// While playing, the position is not stored but worked out from the clock, and held at toTick_
// once the play has reached its end. In the other modes it is positionTick_.
std::uint64_t AviDevice::CurrentTick() const {
  if (mode_ != Mode::Playing) return positionTick_;
  const std::int64_t elapsed = std::int64_t(CurrentClock().NowMs()) - originMs_;
  const std::uint64_t tick = elapsed > 0 ? clip_->MsToTick(std::uint64_t(elapsed)) : 0;
  return std::min(tick, toTick_);
}

std::uint64_t AviDevice::EndMsOfPlay() const {
  // A play to the clip's end lasts until its sound has ended too.
  const std::uint64_t end = toTick_ >= clip_->FrameCount() ? clip_->LengthMs() : clip_->TickToMs(toTick_);
  return std::uint64_t(std::max<std::int64_t>(0, originMs_ + std::int64_t(end)));
}

// ---- play -------------------------------------------------------------------------------------

MCIERROR AviDevice::Play(DWORD flags, const MCI_PLAY_PARMS* p) {
  if ((flags & (MCI_FROM | MCI_TO | MCI_NOTIFY)) && !p) return MCIERR_NULL_PARAMETER_BLOCK;
  // Everything that can be refused is checked before any state changes, so a bad play command
  // leaves a running play as it is. Without MCI_FROM, a running play goes on from where it is now.
  std::uint64_t from = CurrentTick();
  std::uint64_t to = clip_->FrameCount();
  if ((flags & MCI_FROM) && !FromCallerTime(p->dwFrom, from)) return MCIERR_OUTOFRANGE;
  if ((flags & MCI_TO) && !FromCallerTime(p->dwTo, to)) return MCIERR_OUTOFRANGE;
  if (to < from) return MCIERR_OUTOFRANGE;
  if (from >= clip_->FrameCount() && !(flags & MCI_FROM)) from = 0;  // at the end: from the start
  if (mode_ == Mode::Playing) KillTimerIfAny();
  if (notifyPending_) {
    // The window waiting on the earlier play is told that a new one took its place, before
    // notifyWindow_ is overwritten.
    PostNotify(notifyWindow_, MCI_NOTIFY_SUPERSEDED);
    notifyPending_ = false;
  }
  StopSound();
  mode_ = Mode::Playing;
  toTick_ = to;
  // This is the clock time at which tick 0 would have been shown. Starting at 2000 ms into the
  // clip when the clock reads 5000 gives 3000; at 5040 the elapsed time is 2040 ms, which is tick
  // 51 at 1/25 second. It is negative when the clip position exceeds the clock reading, hence the
  // signed type.
  originMs_ = std::int64_t(CurrentClock().NowMs()) - std::int64_t(clip_->TickToMs(from));
  if (flags & MCI_NOTIFY) {
    notifyWindow_ = reinterpret_cast<HWND>(p->dwCallback);
    notifyPending_ = true;
  }
  Trace::Line("clip", {{"event", "play"}, {"device", Number(id_)}, {"from", Number(from)}, {"to", Number(to)},
                       {"time", Now()}});
  ShowTick(from);
  StartSound();
  if (flags & MCI_WAIT) {
    // The caller waits for the end: the frames are shown on the way, without messages.
    while (mode_ == Mode::Playing) {
      const std::uint64_t now = CurrentClock().NowMs();
      const std::uint64_t end = EndMsOfPlay();
      if (now >= end) {
        // This sets the mode to stopped and posts the notification if one was asked for as well.
        FinishPlay();
        break;
      }
      ShowTick(CurrentTick());
      // No messages are handled during the wait, so the loop has the screen shown itself.
      TheScreen().Flush();
      // With no frame left to come, the loop sleeps towards the end of the play.
      const std::uint64_t nextTick = clip_->NextFrameTick() == UINT64_MAX ? toTick_ : clip_->NextFrameTick();
      const std::uint64_t next = std::min(end, TimeOfTick(nextTick));
      // Sleeping at least 1 ms keeps the loop from spinning when the next frame is already due.
      Sleep(static_cast<DWORD>(std::max<std::uint64_t>(1, next > now ? next - now : 1)));
    }
    return 0;
  }
  ScheduleNext();
  return 0;
}

void AviDevice::OnTimer() {
  // Windows timers repeat, so this one is ended at each call and ScheduleNext sets a new one for
  // the exact wait to the next frame.
  KillTimerIfAny();
  if (mode_ != Mode::Playing) return;
  if (CurrentClock().NowMs() >= EndMsOfPlay()) {
    FinishPlay();
    return;
  }
  // The tick comes from the clock, not from a count of timer calls. After a late call the frames
  // in between are decoded together and only the newest is shown.
  ShowTick(CurrentTick());
  ScheduleNext();
}

void AviDevice::ScheduleNext() {
  KillTimerIfAny();
  if (mode_ != Mode::Playing) return;
  const std::uint64_t now = CurrentClock().NowMs();
  std::uint64_t due = EndMsOfPlay();
  const std::uint64_t next = clip_->NextFrameTick();
  // toTick_ is exclusive: a frame starting there is not part of this play and needs no wake-up.
  // Empty ticks need none either, since NextFrameTick passes over them.
  if (next != UINT64_MAX && next < toTick_) due = std::min(due, TimeOfTick(next));
  // An overdue frame still waits 1 ms. That also covers a timer that fires on a tick's
  // rounded-down start, where the clock may still give the tick before.
  const std::uint64_t wait = due > now ? due - now : 1;
  // The wait is held to 0x7FFFFFFF, the longest a Windows timer takes; OnTimer would then simply
  // schedule the rest.
  timer_ = ::SetTimer(nullptr, 0, static_cast<UINT>(std::min<std::uint64_t>(wait, 0x7FFFFFFF)), &TimerProc);
  if (timer_) Timers()[timer_] = this;
}

void AviDevice::KillTimerIfAny() {
  if (!timer_) return;
  ::KillTimer(nullptr, timer_);
  // The entry goes with the timer, so the map never keeps a pointer to a device whose timer has
  // ended.
  Timers().erase(timer_);
  timer_ = 0;
}

void AviDevice::FinishPlay() {
  KillTimerIfAny();
  // The last frame played is the one before toTick_: a play to 250 shows frame 249 and then
  // reports position 250. The test keeps 0 - 1 from wrapping.
  if (toTick_ > 0) ShowTick(toTick_ - 1);
  positionTick_ = toTick_;
  mode_ = Mode::Stopped;
  StopSound();
  Trace::Line("clip", {{"event", "end"}, {"device", Number(id_)}, {"position", Number(positionTick_)}, {"reason", "done"},
                       {"time", Now()}});
  if (notifyPending_) {
    // The flag is cleared so that a later stop or play does not report this play again.
    notifyPending_ = false;
    PostNotify(notifyWindow_, MCI_NOTIFY_SUCCESSFUL);
  }
}

void AviDevice::HaltPlay(WPARAM notifyStatus) {
  // The position must be read while the mode is still playing; once it is stopped, CurrentTick
  // would return the old positionTick_.
  positionTick_ = CurrentTick();
  KillTimerIfAny();
  StopSound();
  mode_ = Mode::Stopped;
  Trace::Line("clip", {{"event", "end"}, {"device", Number(id_)}, {"position", Number(positionTick_)}, {"reason", "stopped"},
                       {"time", Now()}});
  if (notifyPending_) {
    notifyPending_ = false;
    PostNotify(notifyWindow_, notifyStatus);
  }
}

MCIERROR AviDevice::Stop(DWORD flags, const MCI_GENERIC_PARMS* p, bool pause) {
  if ((flags & MCI_NOTIFY) && !p) return MCIERR_NULL_PARAMETER_BLOCK;
  if (mode_ == Mode::Playing) {
    HaltPlay(MCI_NOTIFY_ABORTED);
    // HaltPlay leaves the mode stopped, so paused is set after it. Pausing a device that is not
    // playing changes nothing.
    if (pause) mode_ = Mode::Paused;
  } else if (!pause && mode_ == Mode::Paused) {
    mode_ = Mode::Stopped;
  }
  // Up to two messages go out, in this order: aborted for the play that was cut off, then success
  // for this command.
  CommandNotify(flags, p ? p->dwCallback : 0);
  return 0;
}

MCIERROR AviDevice::Seek(DWORD flags, const MCI_SEEK_PARMS* p) {
  const DWORD where = flags & (MCI_SEEK_TO_START | MCI_SEEK_TO_END | MCI_TO);
  // Exactly one target must be named: none is a missing parameter, and two or more conflict.
  if (where != MCI_SEEK_TO_START && where != MCI_SEEK_TO_END && where != MCI_TO) {
    return where == 0 ? MCIERR_MISSING_PARAMETER : MCIERR_FLAGS_NOT_COMPATIBLE;
  }
  if (((flags & MCI_TO) || (flags & MCI_NOTIFY)) && !p) return MCIERR_NULL_PARAMETER_BLOCK;
  std::uint64_t tick = 0;
  if (where == MCI_SEEK_TO_END) tick = clip_->FrameCount();
  if (where == MCI_TO && !FromCallerTime(p->dwTo, tick)) return MCIERR_OUTOFRANGE;
  // The target has been checked by now, so a refused seek does not interrupt the play.
  if (mode_ == Mode::Playing) HaltPlay(MCI_NOTIFY_ABORTED);
  mode_ = Mode::Stopped;
  positionTick_ = tick;
  // No frame starts at the frame count, so a seek to the end shows the last frame while the
  // position stays at the end.
  ShowTick(tick >= clip_->FrameCount() && tick > 0 ? tick - 1 : tick);
  CommandNotify(flags, p ? p->dwCallback : 0);
  return 0;
}

// ---- state ------------------------------------------------------------------------------------

MCIERROR AviDevice::Status(DWORD flags, MCI_STATUS_PARMS* p) {
  if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
  if (!(flags & MCI_STATUS_ITEM)) return MCIERR_MISSING_PARAMETER;
  switch (p->dwItem) {
    // This is the length of the video in the caller's time format. Sound that runs on past the
    // last frame is not in it, though a play to the end waits for that sound.
    case MCI_STATUS_LENGTH: p->dwReturn = ToCallerTime(clip_->FrameCount()); break;
    case MCI_STATUS_POSITION: p->dwReturn = ToCallerTime(CurrentTick()); break;
    case MCI_STATUS_NUMBER_OF_TRACKS: p->dwReturn = 1; break;
    case MCI_STATUS_MODE:
      p->dwReturn = mode_ == Mode::Playing ? MCI_MODE_PLAY : mode_ == Mode::Paused ? MCI_MODE_PAUSE : MCI_MODE_STOP;
      break;
    case MCI_STATUS_MEDIA_PRESENT:
    case MCI_STATUS_READY: p->dwReturn = 1; break;
    case MCI_STATUS_TIME_FORMAT: p->dwReturn = timeFormat_; break;
    default: return MCIERR_UNSUPPORTED_FUNCTION;
  }
  CommandNotify(flags, p->dwCallback);
  return 0;
}

MCIERROR AviDevice::Set(DWORD flags, const MCI_SET_PARMS* p) {
  if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
  if (flags & MCI_SET_TIME_FORMAT) {
    if (p->dwTimeFormat != MCI_FORMAT_MILLISECONDS && p->dwTimeFormat != MCI_FORMAT_FRAMES) return MCIERR_BAD_TIME_FORMAT;
    // Only the values passed in and out change their unit; positions are kept in ticks throughout.
    // Flags other than the time format are accepted without effect.
    timeFormat_ = p->dwTimeFormat;
  }
  CommandNotify(flags, p->dwCallback);
  return 0;
}

MCIERROR AviDevice::SetWindow(DWORD flags, const MCI_DGV_WINDOW_PARMS* p) {
  if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
  if (flags & MCI_DGV_WINDOW_HWND) {
    // A null window is accepted and leaves the clip without a place to be painted.
    if (p->hWnd && !WindowSystem::IsLive(p->hWnd)) return MCIERR_NO_WINDOW;
    // The old window must be asked to repaint before window_ changes; the clip is then marked in
    // the new one.
    InvalidateDestination();
    window_ = p->hWnd;
    MarkShown();
  }
  CommandNotify(flags, p->dwCallback);
  return 0;
}

MCIERROR AviDevice::Put(DWORD flags, const MCI_DGV_RECT_PARMS* p) {
  if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
  const DWORD which = flags & (MCI_DGV_PUT_SOURCE | MCI_DGV_PUT_DESTINATION);
  if (which == 0 || which == (MCI_DGV_PUT_SOURCE | MCI_DGV_PUT_DESTINATION)) return MCIERR_FLAGS_NOT_COMPATIBLE;
  // Without a rectangle, the source becomes the whole picture again, and the destination keeps its
  // corner and takes the source's size.
  RECT r = which == MCI_DGV_PUT_SOURCE ? RECT{0, 0, clip_->Width(), clip_->Height()} : RECT{dest_.left, dest_.top, source_.right, source_.bottom};
  if (flags & MCI_DGV_RECT) r = p->rc;
  // Limiting each value to 0x4000 either way keeps the sums of corner and size far from
  // overflowing.
  if (r.right < 0 || r.bottom < 0 || r.right > 0x4000 || r.bottom > 0x4000 || r.left < -0x4000 || r.left > 0x4000 ||
      r.top < -0x4000 || r.top > 0x4000) {
    return MCIERR_OUTOFRANGE;
  }
  if (which == MCI_DGV_PUT_SOURCE) {
    // PaintOver reads the mapped picture at source positions without checking them again, so the
    // source must lie inside the picture and must not be empty.
    if (r.left < 0 || r.top < 0 || r.left + r.right > clip_->Width() || r.top + r.bottom > clip_->Height() ||
        r.right == 0 || r.bottom == 0) {
      return MCIERR_OUTOFRANGE;
    }
    source_ = r;
  } else {
    // The place being left is repainted by the window, and the new one is marked below. A
    // destination of zero size is accepted and hides the clip.
    InvalidateDestination();
    dest_ = r;
  }
  MarkShown();
  CommandNotify(flags, p->dwCallback);
  return 0;
}

MCIERROR AviDevice::Where(DWORD flags, MCI_DGV_RECT_PARMS* p) {
  if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
  const DWORD which = flags & (MCI_DGV_WHERE_SOURCE | MCI_DGV_WHERE_DESTINATION);
  if (which == 0 || which == (MCI_DGV_WHERE_SOURCE | MCI_DGV_WHERE_DESTINATION)) return MCIERR_FLAGS_NOT_COMPATIBLE;
  p->rc = which == MCI_DGV_WHERE_SOURCE ? source_ : dest_;
  CommandNotify(flags, p->dwCallback);
  return 0;
}

MCIERROR AviDevice::SetVideo(DWORD flags, const MCI_DGV_SETVIDEO_PARMS* p) {
  if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
  if (!(flags & MCI_DGV_SETVIDEO_ITEM)) return MCIERR_MISSING_PARAMETER;
  if (p->dwItem != MCI_DGV_SETVIDEO_PALHANDLE) return MCIERR_UNSUPPORTED_FUNCTION;
  palette_ = (flags & MCI_DGV_SETVIDEO_VALUE) ? reinterpret_cast<HPALETTE>(p->dwValue) : nullptr;
  // A handle to some other kind of GDI object counts as no palette, and the clip then uses the
  // screen's colours.
  if (palette_ && palette_->Kind() != GdiKind::Palette) palette_ = nullptr;
  // The picture itself has not changed, so its serial would not show that the colours did; this
  // value forces a new mapping at the next paint.
  mappedSerial_ = UINT64_MAX;
  MarkShown();
  CommandNotify(flags, p->dwCallback);
  return 0;
}

MCIERROR AviDevice::Realize(DWORD flags) {
  // The clip draws in the colours of its target palette; realising that palette is the
  // program's (it realises the application palette itself), so only the choice is kept.
  background_ = (flags & MCI_DGV_REALIZE_BKGD) != 0;
  mappedSerial_ = UINT64_MAX;
  MarkShown();
  return 0;
}

MCIERROR AviDevice::Update(DWORD flags, const MCI_DGV_UPDATE_PARMS* p) {
  if ((flags & (MCI_DGV_UPDATE_HDC | MCI_NOTIFY)) && !p) return MCIERR_NULL_PARAMETER_BLOCK;
  // The frame is painted over the window's own painting whenever the screen is shown; an
  // update only asks for it to be shown again.
  MarkShown();
  CommandNotify(flags, p ? p->dwCallback : 0);
  return 0;
}

// ---- notifications ----------------------------------------------------------------------------

void AviDevice::PostNotify(HWND window, WPARAM status) {
  // The window may have been destroyed since the command was given, so it is checked at the moment
  // of posting. Posting instead of sending keeps the program's handler from running in the middle
  // of a command.
  if (window && WindowSystem::IsLive(window)) PostMessage(window, MM_MCINOTIFY, status, static_cast<LPARAM>(id_));
}

void AviDevice::CommandNotify(DWORD flags, DWORD_PTR callback) {
  // These commands are done by the time they return, so their notification always reports success.
  if (flags & MCI_NOTIFY) PostNotify(reinterpret_cast<HWND>(callback), MCI_NOTIFY_SUCCESSFUL);
}

// ---- sound ------------------------------------------------------------------------------------

std::uint64_t AviDevice::TimeOfTick(std::uint64_t tick) const {
  // The clock time at which a tick is due: the counterpart of CurrentTick, held at 0 because
  // originMs_ can be negative.
  return std::uint64_t(std::max<std::int64_t>(0, originMs_ + std::int64_t(clip_->TickToMs(tick))));
}

void AviDevice::StartSound() {
  if (!sound_) return;
  // The clock is read again here, after the first frame was decoded, so the sound skips the time
  // that took and stays in step with the picture. At 2000 ms it starts from frame 44100.
  const std::uint64_t ms = std::uint64_t(std::max<std::int64_t>(0, std::int64_t(CurrentClock().NowMs()) - originMs_));
  const std::size_t frame = static_cast<std::size_t>(ms * AviClip::kAudioRate / 1000);
  MixingStage& stage = MixingStage::Get();
  {
    auto lock = stage.Lock();
    // This also cancels a fade still running from the play before. It comes ahead of Add, so a
    // newly added sound starts at the right place.
    sound_->SetPosition(frame);
  }
  if (sound_->added) return;
  stage.Add(sound_.get());
  sound_->added = true;
}

void AviDevice::StopSound() {
  if (!sound_ || !sound_->added) return;
  auto lock = MixingStage::Get().Lock();
  // The sound stays on the stage so that its fade can still be heard; RemoveSound takes it off
  // when the device closes.
  sound_->FadeOut();
}

void AviDevice::RemoveSound() {
  if (!sound_ || !sound_->added) return;
  // The stage was given a plain pointer, so the sound must be taken off before it is destroyed.
  MixingStage::Get().Remove(sound_.get());
  sound_->added = false;
}

// ---- pictures ---------------------------------------------------------------------------------

void AviDevice::ShowTick(std::uint64_t tick) {
  if (clip_->DecodeThrough(tick, picture_)) MarkShown();
}

void AviDevice::Remap() {
  ClipTarget target;
  // With a chosen palette, each of its colours is paired with the device byte that ToDevice gives
  // for it. Without one, the screen's 256 entries are used and each stands for itself.
  target.keepIndices = palette_ != nullptr;
  if (palette_) {
    const auto& entries = palette_->Entries();
    target.colours.reserve(entries.size());
    for (int i = 0; i < palette_->Size(); ++i) {
      const PALETTEENTRY& e = entries[std::size_t(i)];
      target.colours.push_back(ClipRgb{e.peRed, e.peGreen, e.peBlue});
      target.device.push_back(palette_->ToDevice(i));
    }
  } else {
    const Screen& screen = TheScreen();
    for (int i = 0; i < 256; ++i) {
      const PALETTEENTRY& e = screen.Entry(i);
      target.colours.push_back(ClipRgb{e.peRed, e.peGreen, e.peBlue});
      target.device.push_back(BYTE(i));
    }
  }
  colours_.SetTarget(target);
  colours_.Map(picture_, mapped_);
  // PaintOver compares this with the picture's serial, so a repaint of an unchanged frame skips
  // the mapping.
  mappedSerial_ = picture_.serial;
}

RECT AviDevice::ScreenDestination() const {
  // An empty rectangle means there is nowhere to paint; MarkShown and PaintOver both test for it.
  if (!window_ || !WindowSystem::IsLive(window_) || !window_->IsVisible() || dest_.right <= 0 || dest_.bottom <= 0) {
    return RECT{};
  }
  const POINT origin = window_->ClientOriginOnScreen();
  // Turns corner and size into screen edges: with the client area at (100, 100), {10, 20, 320,
  // 240} becomes {110, 120, 430, 360}.
  return RECT{origin.x + dest_.left, origin.y + dest_.top, origin.x + dest_.left + dest_.right,
              origin.y + dest_.top + dest_.bottom};
}

void AviDevice::MarkShown() {
  const RECT r = ScreenDestination();
  if (r.right > r.left && r.bottom > r.top) TheScreen().MarkDirty(r);
}

void AviDevice::InvalidateDestination() {
  // Unlike MarkShown, which has the screen shown again, this asks the window to paint its own
  // content where the clip was.
  if (!window_ || !WindowSystem::IsLive(window_) || dest_.right <= 0 || dest_.bottom <= 0) return;
  const RECT r{dest_.left, dest_.top, dest_.left + dest_.right, dest_.top + dest_.bottom};
  window_->Invalidate(&r);
}

void AviDevice::PaintOver(Surface& pixels) {
  const RECT dest = ScreenDestination();
  // A rectangle that is not empty also proves that window_ is set and live, which the code below
  // relies on.
  if (dest.right <= dest.left || dest.bottom <= dest.top) return;
  if (mappedSerial_ != picture_.serial) Remap();
  // Clipping to the window's visible part, the destination and the surface keeps the clip off
  // covering windows and every write inside the pixels.
  RectList visible = window_->VisibleScreenArea();
  visible.Intersect(dest);
  visible.Intersect(pixels.Bounds());
  const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
  const int pw = picture_.width;
  // If the mapping has not produced a whole picture, nothing is painted instead of reading past
  // its end.
  if (mapped_.size() < std::size_t(pw) * std::size_t(picture_.height)) return;
  const bool sameWidth = dw == source_.right;
  if (!sameWidth) MapColumns(dw);
  for (const RECT& r : visible.Rects()) {
    for (int y = r.top; y < r.bottom; ++y) {
      // Rows are scaled one by one: with 240 source rows shown on 480, row 101 takes source row
      // 101 * 240 / 480 = 50. The height is scaled this way even when the widths match.
      const int sy = source_.top + int((long long)(y - dest.top) * source_.bottom / dh);
      const BYTE* src = &mapped_[std::size_t(sy) * pw];
      BYTE* out = pixels.Row(y);
      if (sameWidth) {
        std::memcpy(out + r.left, src + source_.left + (r.left - dest.left), std::size_t(r.right - r.left));
        continue;
      }
      // Shifting the pointer lets the loop index by screen x: with dest.left at 110, column[110]
      // is the first entry.
      const int* column = columns_.data() - dest.left;
      for (int x = r.left; x < r.right; ++x) out[x] = src[column[x]];
    }
  }
}

void AviDevice::MapColumns(int destWidth) {
  // Column x of the destination shows source column left + x * width / destWidth, stepped
  // without a division per column.
  columns_.resize(std::size_t(destWidth));
  const int width = source_.right;
  // The remainder is carried along in rest. For 5 source columns on 3, whole is 1 and part is 2,
  // which gives columns 0, 1 and 3. As part is below destWidth, one carry per step is enough.
  // destWidth is above 0 because PaintOver has already turned away an empty destination.
  const int whole = width / destWidth, part = width % destWidth;
  int column = source_.left, rest = 0;
  for (int& c : columns_) {
    c = column;
    column += whole;
    rest += part;
    if (rest >= destWidth) {
      rest -= destWidth;
      ++column;
    }
  }
}

}  // namespace platform::media
