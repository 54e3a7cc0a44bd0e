// The backend without a display: a virtual clock, a timeline of input events and actions (from
// a script or a test), the last presented frame kept for screenshots, and an audio output that
// is consumed at its rate as the virtual clock moves (tests may also pull it by hand).
#pragma once
#include "platform/backend/Backend.h"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

// Every part of the backend is the one object, so that tests reach all of it.
class HeadlessBackend final : public Backend,
                              public Display,
                              public EventSource,
                              public Pointer,
                              public AudioOutput,
                              public ScriptedAnswers {
 public:
  explicit HeadlessBackend(std::uint64_t startMs = 0);
  ~HeadlessBackend() override;

  const char* Name() const override { return "headless"; }
  Display& GetDisplay() override { return *this; }
  EventSource& GetEvents() override { return *this; }
  Pointer& GetPointer() override { return *this; }
  AudioOutput& GetAudio() override { return *this; }

  bool OpenDisplay(int width, int height, bool fullscreen, const std::string& title) override;
  void CloseDisplay() override;
  void SetTitle(const std::string& title) override { title_ = title; }
  // A trace line: display event=front.
  void BringToFront() override;
  // Keeps the whole frame (for screenshots), whatever changed.
  void Present(const FrameView& frame, const FrameChange& change) override;

  bool PollEvent(BackendEvent& out) override;
  // Advances the virtual clock to the next timeline entry or by `timeoutMs`, whichever comes
  // first. With nothing left to happen and no timeout the program is told to quit, so a
  // scripted run always ends.
  void WaitEvent(DWORD timeoutMs) override;

  void SetCursorImage(const CursorImage* image) override;
  void SetCursorVisible(bool visible) override { cursorVisible_ = visible; }
  void WarpMouse(int x, int y) override;
  void ConfineMouse(const RECT* rect) override;
  POINT MousePosition() const override { return mouse_; }

  bool OpenAudio(int rate, int channels, AudioFill fill) override;
  void CloseAudio() override;
  void LockAudio() override { audioMutex_.lock(); }
  void UnlockAudio() override { audioMutex_.unlock(); }

  Clock& GetClock() override { return clock_; }
  VirtualClock& Virtual() { return clock_; }

  // The script's answers to message boxes and dialogs: an answer comes when the script
  // reaches its time (PushAnswer), and nothing more can come once the timeline is empty.
  ScriptedAnswers* Answers() override { return this; }
  void PushAnswer(const std::string& answer);
  std::optional<std::string> TakeAnswer() override;
  bool NoMoreAnswers() const override;
  bool AnswerPending() const;
  std::size_t PendingAnswersAndCommands() const;
  void PushCommand(ScriptCommand command);
  std::optional<ScriptCommand> TakeCommand() override;
  bool CommandPending() const override;

  // The timeline. Entries due at the same time keep their order. An event is handed out by
  // PollEvent; an action runs when the clock has reached its time and the program polls.
  void Inject(const BackendEvent& e);  // now
  void InjectAt(std::uint64_t timeMs, const BackendEvent& e);
  void ScheduleAt(std::uint64_t timeMs, std::function<void()> action);
  bool TimelineEmpty() const { return timeline_.empty() && ready_.empty(); }
  // Stop telling the program to quit when nothing is left (tests that drive the loop).
  void SetQuitWhenIdle(bool quit) { quitWhenIdle_ = quit; }

  // The last presented frame.
  bool HasFrame() const { return !frame_.empty(); }
  int FrameWidth() const { return width_; }
  int FrameHeight() const { return height_; }
  const std::vector<BYTE>& Frame() const { return frame_; }  // tightly packed rows
  const Palette256& FramePalette() const { return palette_; }
  BYTE PixelIndex(int x, int y) const;
  Rgb PixelRgb(int x, int y) const;
  int PresentCount() const { return presents_; }
  // Writes the last frame as a true-colour PNG through its palette; throws CFileException.
  void SaveScreenshot(const std::string& path) const;

  // Display and cursor state, for tests.
  bool DisplayOpen() const { return open_; }
  const std::string& Title() const { return title_; }
  bool CursorVisible() const { return cursorVisible_; }
  const std::optional<CursorImage>& CursorShape() const { return cursor_; }
  std::optional<RECT> Confinement() const { return confine_; }

  // Pulls `bytes` of audio through the stream's fill callback (empty when none is open).
  std::vector<BYTE> PullAudio(int bytes);
  // Bytes the clock has consumed since the output opened.
  std::uint64_t AudioBytesConsumed() const { return audioPacer_.consumedFrames * audioFrameBytes(); }

 private:
  struct Entry {
    std::uint64_t time;
    std::uint64_t order;
    std::optional<BackendEvent> event;
    std::function<void()> action;
  };
  void Release(bool waiting);  // moves due events to ready_, runs due actions
  POINT Confined(POINT p) const;
  void Insert(Entry entry);

  VirtualClock clock_;
  std::vector<Entry> timeline_;  // sorted by (time, order)
  std::deque<BackendEvent> ready_;
  std::uint64_t order_ = 0;
  bool quitWhenIdle_ = true;
  bool quitSent_ = false;

  bool open_ = false;
  std::string title_;
  int width_ = 0, height_ = 0;
  std::vector<BYTE> frame_;
  Palette256 palette_{};
  int presents_ = 0;

  POINT mouse_{};
  std::optional<RECT> confine_;
  bool cursorVisible_ = true;
  std::optional<CursorImage> cursor_;

  mutable std::mutex answersMutex_;
  std::deque<std::string> answers_;
  std::deque<ScriptCommand> commands_;

  // Takes the output at its rate, one millisecond of it at every step of the virtual clock.
  struct AudioPacer final : ClockAlarm {
    HeadlessBackend* owner = nullptr;
    bool open = false;
    std::uint64_t startMs = 0, reachedMs = 0, consumedFrames = 0;
    std::uint64_t NextDue() override { return open ? reachedMs + 1 : UINT64_MAX; }
    void Reach(std::uint64_t now) override;
  };
  int audioFrameBytes() const { return audioChannels_ * 2; }

  std::recursive_mutex audioMutex_;
  AudioFill audio_;
  int audioRate_ = 0, audioChannels_ = 0;
  AudioPacer audioPacer_;
};

// The headless backend in force, or null under another backend.
HeadlessBackend* CurrentHeadless();

}  // namespace platform
