#include "platform/backend/headless/HeadlessBackend.h"

#include "platform/backend/FramePlacement.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Trace.h"
#include "platform/gdi/PngWriter.h"

#include <algorithm>
#include <cstring>

namespace platform {

HeadlessBackend::HeadlessBackend(std::uint64_t startMs) : clock_(startMs) {}

HeadlessBackend::~HeadlessBackend() { CloseAudio(); }

bool HeadlessBackend::OpenDisplay(int width, int height, bool, const std::string& title) {
  if (width <= 0 || height <= 0) return false;
  open_ = true;
  title_ = title;
  width_ = width;
  height_ = height;
  return true;
}

void HeadlessBackend::CloseDisplay() { open_ = false; }

void HeadlessBackend::BringToFront() { Trace::Line("display", {{"event", "front"}}); }

void HeadlessBackend::Present(const FrameView& frame, const FrameChange& change) {
  const int width = frame.width, height = frame.height;
  if (!frame.pixels || width <= 0 || height <= 0 || frame.pitch < width) return;
  // The first frame, or one of another size, is copied whole; after that only the rectangle
  // the screen reports as changed (most presents change a sprite's area, not the frame).
  const bool whole = frame_.size() != static_cast<size_t>(width) * height || width != width_ || height != height_;
  width_ = width;
  height_ = height;
  frame_.resize(static_cast<size_t>(width) * height);
  RECT r = whole ? RECT{0, 0, width, height} : change.pixels;
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, width);
  r.bottom = std::min<LONG>(r.bottom, height);
  for (LONG y = r.top; y < r.bottom && r.left < r.right; ++y) {
    std::memcpy(&frame_[static_cast<size_t>(y) * width + static_cast<size_t>(r.left)],
                frame.pixels + static_cast<size_t>(y) * frame.pitch + r.left, static_cast<size_t>(r.right - r.left));
  }
  palette_ = frame.palette;
  ++presents_;
}

BYTE HeadlessBackend::PixelIndex(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || frame_.empty()) return 0;
  return frame_[static_cast<size_t>(y) * width_ + x];
}

Rgb HeadlessBackend::PixelRgb(int x, int y) const { return palette_[PixelIndex(x, y)]; }

void HeadlessBackend::SaveScreenshot(const std::string& path) const {
  if (frame_.empty()) {
    // Nothing was ever presented: the screen is black.
    std::vector<BYTE> black(static_cast<size_t>(640) * 480, 0);
    Palette256 pal{};
    WritePalettedPng(path, black.data(), 640, 640, 480, pal);
    return;
  }
  WritePalettedPng(path, frame_.data(), width_, width_, height_, palette_);
}

void HeadlessBackend::Inject(const BackendEvent& e) { InjectAt(clock_.NowMs(), e); }

void HeadlessBackend::InjectAt(std::uint64_t timeMs, const BackendEvent& e) {
  Insert(Entry{timeMs, order_++, e, nullptr});
}

void HeadlessBackend::ScheduleAt(std::uint64_t timeMs, std::function<void()> action) {
  Insert(Entry{timeMs, order_++, std::nullopt, std::move(action)});
}

void HeadlessBackend::Insert(Entry entry) {
  auto it = std::upper_bound(timeline_.begin(), timeline_.end(), entry, [](const Entry& a, const Entry& b) {
    return a.time != b.time ? a.time < b.time : a.order < b.order;
  });
  timeline_.insert(it, std::move(entry));
  quitSent_ = false;
}

void HeadlessBackend::Release(bool waiting) {
  // Events come out as soon as they are due. An action (a screenshot, an answer) waits until
  // the events before it have been taken and the program has had time to answer them: it
  // runs when the program waits, or once the clock has moved past its time.
  while (!timeline_.empty() && timeline_.front().time <= clock_.NowMs()) {
    Entry& front = timeline_.front();
    if (front.event) {
      front.event->time = static_cast<DWORD>(clock_.NowMs());
      ready_.push_back(*front.event);
      timeline_.erase(timeline_.begin());
      continue;
    }
    if (!ready_.empty() || (!waiting && front.time >= clock_.NowMs())) return;
    std::function<void()> action = std::move(front.action);
    timeline_.erase(timeline_.begin());
    if (action) action();
  }
}

bool HeadlessBackend::PollEvent(BackendEvent& out) {
  Release(false);
  if (ready_.empty()) return false;
  out = ready_.front();
  ready_.pop_front();
  switch (out.type) {
    case BackendEvent::Type::MouseMove:
    case BackendEvent::Type::MouseDown:
    case BackendEvent::Type::MouseUp:
    case BackendEvent::Type::Wheel: {
      const POINT p = Confined(POINT{out.x, out.y});
      out.x = p.x;
      out.y = p.y;
      mouse_ = p;
      break;
    }
    default:
      out.x = mouse_.x;
      out.y = mouse_.y;
      break;
  }
  return true;
}

void HeadlessBackend::WaitEvent(DWORD timeoutMs) {
  const std::size_t pending = PendingAnswersAndCommands();
  Release(true);
  if (!ready_.empty()) return;
  // An answer or a dialog command that has just come is the program's to take before anything
  // else can happen (with nothing else left, the wait below would end the run first).
  if (PendingAnswersAndCommands() > pending) return;
  const std::uint64_t now = clock_.NowMs();
  std::uint64_t until = timeoutMs == 0xFFFFFFFFu ? UINT64_MAX : now + std::max<DWORD>(timeoutMs, 1);
  if (!timeline_.empty()) until = std::min(until, std::max(timeline_.front().time, now + 1));
  // The clock's alarms (multimedia timers) wake the wait at their time; with nothing else left,
  // only those that keep a run alive on their own count.
  const std::uint64_t wake = NextAlarmWake(until == UINT64_MAX);
  if (wake != UINT64_MAX) until = std::min(until, std::max(wake, now + 1));
  if (until == UINT64_MAX) {
    // Nothing will ever happen: end the run.
    if (quitWhenIdle_ && !quitSent_) {
      quitSent_ = true;
      BackendEvent q;
      q.type = BackendEvent::Type::Quit;
      q.time = static_cast<DWORD>(now);
      ready_.push_back(q);
    } else {
      clock_.Advance(1);
    }
    return;
  }
  clock_.AdvanceTo(until);
  Release(true);
}

void HeadlessBackend::SetCursorImage(const CursorImage* image) {
  if (image) {
    cursor_ = *image;
  } else {
    cursor_.reset();
  }
}

POINT HeadlessBackend::Confined(POINT p) const {
  const int w = width_ > 0 ? width_ : 640;
  const int h = height_ > 0 ? height_ : 480;
  return ConfinePoint(p, w, h, confine_ ? &*confine_ : nullptr);
}

void HeadlessBackend::WarpMouse(int x, int y) {
  BackendEvent e;
  e.type = BackendEvent::Type::MouseMove;
  e.x = x;
  e.y = y;
  mouse_ = Confined(POINT{x, y});
  e.x = mouse_.x;
  e.y = mouse_.y;
  e.time = static_cast<DWORD>(clock_.NowMs());
  ready_.push_back(e);
}

void HeadlessBackend::ConfineMouse(const RECT* rect) {
  if (rect) {
    confine_ = *rect;
    mouse_ = Confined(mouse_);
  } else {
    confine_.reset();
  }
}

bool HeadlessBackend::OpenAudio(int rate, int channels, AudioFill fill) {
  if (rate <= 0 || channels <= 0 || !fill) return false;
  CloseAudio();
  std::lock_guard lock(audioMutex_);
  audio_ = std::move(fill);
  audioRate_ = rate;
  audioChannels_ = channels;
  audioPacer_.owner = this;
  audioPacer_.open = true;
  audioPacer_.startMs = audioPacer_.reachedMs = clock_.NowMs();
  audioPacer_.consumedFrames = 0;
  AddClockAlarm(&audioPacer_, 0);
  return true;
}

void HeadlessBackend::CloseAudio() {
  RemoveClockAlarm(&audioPacer_);
  std::lock_guard lock(audioMutex_);
  audioPacer_.open = false;
  audio_ = nullptr;
}

void HeadlessBackend::AudioPacer::Reach(std::uint64_t now) {
  HeadlessBackend& b = *owner;
  AudioFill fill;
  std::vector<BYTE> out;
  {
    std::lock_guard lock(b.audioMutex_);
    // The output follows this backend's own clock, whichever virtual clock is moving.
    (void)now;
    reachedMs = std::max(reachedMs, b.clock_.NowMs());
    if (!open || !b.audio_) return;
    std::uint64_t due = (reachedMs - startMs) * std::uint64_t(b.audioRate_) / 1000;
    // A clock set far ahead at once is not played through: at most a second is taken.
    due = std::min(due, consumedFrames + std::uint64_t(b.audioRate_));
    if (due <= consumedFrames) return;
    out.resize(std::size_t(due - consumedFrames) * std::size_t(b.audioFrameBytes()));
    consumedFrames = due;
    fill = b.audio_;
  }
  // Pulled without the backend's lock: the fill takes the mixing stage's.
  fill(out.data(), int(out.size()));
}

std::vector<BYTE> HeadlessBackend::PullAudio(int bytes) {
  std::vector<BYTE> out;
  AudioFill fill;
  {
    std::lock_guard lock(audioMutex_);
    if (!audio_ || bytes <= 0) return out;
    fill = audio_;
  }
  // Without the backend's lock, as the pacer pulls: the fill takes the mixing stage's, which
  // is held while the output opens and closes.
  out.assign(static_cast<size_t>(bytes), 0);
  fill(out.data(), bytes);
  return out;
}

void HeadlessBackend::PushAnswer(const std::string& answer) {
  std::lock_guard lock(answersMutex_);
  answers_.push_back(answer);
}

std::optional<std::string> HeadlessBackend::TakeAnswer() {
  std::lock_guard lock(answersMutex_);
  if (answers_.empty()) return std::nullopt;
  std::string a = std::move(answers_.front());
  answers_.pop_front();
  return a;
}

std::size_t HeadlessBackend::PendingAnswersAndCommands() const {
  std::lock_guard lock(answersMutex_);
  return answers_.size() + commands_.size();
}

bool HeadlessBackend::AnswerPending() const {
  std::lock_guard lock(answersMutex_);
  return !answers_.empty();
}

bool HeadlessBackend::NoMoreAnswers() const { return TimelineEmpty() && !AnswerPending() && !CommandPending(); }

void HeadlessBackend::PushCommand(ScriptCommand command) {
  std::lock_guard lock(answersMutex_);
  commands_.push_back(std::move(command));
}

std::optional<ScriptCommand> HeadlessBackend::TakeCommand() {
  std::lock_guard lock(answersMutex_);
  if (commands_.empty()) return std::nullopt;
  ScriptCommand c = std::move(commands_.front());
  commands_.pop_front();
  return c;
}

bool HeadlessBackend::CommandPending() const {
  std::lock_guard lock(answersMutex_);
  return !commands_.empty();
}

HeadlessBackend* CurrentHeadless() { return dynamic_cast<HeadlessBackend*>(&CurrentBackend()); }

}  // namespace platform
