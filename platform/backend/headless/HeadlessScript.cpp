/*
 * Turns script text into steps stamped with a time and puts them on the timeline of a headless
 * backend. Load checks and reads a file and passes its text to Parse, which runs one ScriptReader
 * over it: each line is split into words, the first word picks a handler, and the handler appends
 * steps. The reader carries the running time and mouse position from line to line, so the meaning
 * of a command depends on those before it. A fault throws ScriptError and leaves no partial
 * script. Nothing happens on the backend until Install is called, which counts the step times from
 * the clock's reading at that moment.
 */
#include "platform/backend/headless/HeadlessScript.h"

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/windows/Input.h"
#include "platform/base/Trace.h"
#include "platform/windows/VirtualKeys.h"
#include "platform/base/StringHelpers.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>
#include <utility>

#include <sys/stat.h>

namespace platform {
namespace {

struct Named {
  const char* name;
  int vk;
};

// Names are in upper case and without the VK_ prefix, because ScriptKeyCode brings its input into
// that form before it compares. Letters, digits, F keys and numpad digits are worked out there and
// need no entry.
constexpr Named kKeys[] = {
    {"BACK", VK_BACK},         {"BACKSPACE", VK_BACK},   {"TAB", VK_TAB},
    {"CLEAR", VK_CLEAR},       {"RETURN", VK_RETURN},    {"ENTER", VK_RETURN},
    {"SHIFT", VK_SHIFT},       {"CONTROL", VK_CONTROL},  {"CTRL", VK_CONTROL},
    {"MENU", VK_MENU},         {"ALT", VK_MENU},         {"PAUSE", VK_PAUSE},
    {"CAPITAL", VK_CAPITAL},   {"CAPSLOCK", VK_CAPITAL}, {"ESCAPE", VK_ESCAPE},
    {"ESC", VK_ESCAPE},        {"SPACE", VK_SPACE},      {"PRIOR", VK_PRIOR},
    {"PAGEUP", VK_PRIOR},      {"NEXT", VK_NEXT},        {"PAGEDOWN", VK_NEXT},
    {"END", VK_END},           {"HOME", VK_HOME},        {"LEFT", VK_LEFT},
    {"UP", VK_UP},             {"RIGHT", VK_RIGHT},      {"DOWN", VK_DOWN},
    {"INSERT", VK_INSERT},     {"DELETE", VK_DELETE},    {"HELP", VK_HELP},
    {"MULTIPLY", VK_MULTIPLY}, {"ADD", VK_ADD},          {"SUBTRACT", VK_SUBTRACT},
    {"DECIMAL", VK_DECIMAL},   {"DIVIDE", VK_DIVIDE},    {"NUMLOCK", VK_NUMLOCK},
    {"SCROLL", VK_SCROLL},     {"LSHIFT", VK_LSHIFT},    {"RSHIFT", VK_RSHIFT},
    {"LCONTROL", VK_LCONTROL}, {"RCONTROL", VK_RCONTROL}, {"LMENU", VK_LMENU},
    {"RMENU", VK_RMENU},       {"OEM_1", VK_OEM_1},      {"OEM_PLUS", VK_OEM_PLUS},
    {"OEM_COMMA", VK_OEM_COMMA}, {"OEM_MINUS", VK_OEM_MINUS}, {"OEM_PERIOD", VK_OEM_PERIOD},
    {"OEM_2", VK_OEM_2},       {"OEM_3", VK_OEM_3},      {"OEM_4", VK_OEM_4},
    {"OEM_5", VK_OEM_5},       {"OEM_6", VK_OEM_6},      {"OEM_7", VK_OEM_7},
};

// Accepts a number only if it uses up the whole text: "0x10" gives 16, while "12a", "0x" and a
// value too big for 64 bits give false. After a false return `out` may still have been changed
// ("12a" leaves 12 in it).
bool ParseInt(std::string_view s, std::int64_t& out) {
  if (s.empty()) return false;
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    base = 16;
  }
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
  return ec == std::errc() && p == s.data() + s.size();
}

// Splits a line into words; a word in double quotes may hold spaces and \" \\ \n escapes.
std::vector<std::string> Words(std::string_view line, int lineNo) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // A comment starts only where a word could start: in "a#b" the # belongs to the word.
    if (c == '#') break;
    std::string w;
    // A quote opens quoted text only at the start of a word; further in, it is an ordinary
    // character.
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\') {
          // A backslash as the last character leaves `closed` false, so the line is reported as
          // unterminated.
          if (i >= line.size()) break;
          const char e = line[i++];
          switch (e) {
            case 'n': d = '\n'; break;
            case 't': d = '\t'; break;
            case '"': d = '"'; break;
            case '\\': d = '\\'; break;
            default: throw ScriptError(lineNo, std::string("unknown escape \\") + e);
          }
        }
        w += d;
      }
      if (!closed) throw ScriptError(lineNo, "unterminated quoted text");
      // Pushed even when empty, so "" counts as an argument.
      words.push_back(std::move(w));
      continue;
    }
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
    words.push_back(std::move(w));
  }
  return words;
}

// The 0 for any other word is what lets Press tell a button name from a coordinate.
int Button(std::string_view w) {
  const std::string u = ToUpperAscii(w);
  if (u == "LEFT") return 1;
  if (u == "RIGHT") return 2;
  if (u == "MIDDLE") return 3;
  return 0;
}

}  // namespace

ScriptError::ScriptError(int line, const std::string& what)
    : std::runtime_error(line > 0 ? "script line " + std::to_string(line) + ": " + what : what),
      line_(line) {}

int ScriptKeyCode(std::string_view name) {
  std::string u = ToUpperAscii(name);
  if (u.rfind("VK_", 0) == 0) u = u.substr(3);
  // The codes of these keys equal their upper-case ASCII characters, so "a" gives 0x41.
  if (u.size() == 1 && ((u[0] >= 'A' && u[0] <= 'Z') || (u[0] >= '0' && u[0] <= '9'))) return u[0];
  if (u.size() >= 2 && u[0] == 'F') {
    std::int64_t n = 0;
    // "F12" gives VK_F1 + 11. "F25" fails the range, matches nothing below and ends as 0. "F"
    // alone was already taken as the letter.
    if (ParseInt(std::string_view(u).substr(1), n) && n >= 1 && n <= 24) return VK_F1 + static_cast<int>(n) - 1;
  }
  if (u.rfind("NUMPAD", 0) == 0 && u.size() == 7 && u[6] >= '0' && u[6] <= '9') return VK_NUMPAD0 + (u[6] - '0');
  for (const Named& k : kKeys) {
    if (u == k.name) return k.vk;
  }
  std::int64_t code = 0;
  // Only the 0x form is read as a raw code, from 0x01 to 0xFE; a decimal such as "13" is unknown.
  if (u.rfind("0X", 0) == 0 && ParseInt(name, code) && code > 0 && code < 0xFF) return static_cast<int>(code);
  return 0;
}

TypedKey KeyForChar(char c) {
  if (c == '\n' || c == '\r') return {VK_RETURN, false};
  if (c == '\t') return {VK_TAB, false};
  if (c == '\b') return {VK_BACK, false};
  // Shift comes from the case of the letter alone; the key code is that of the capital both ways.
  if (c >= 'a' && c <= 'z') return {c - 'a' + 'A', false};
  if (c >= 'A' && c <= 'Z') return {c, true};
  static constexpr int kCandidates[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9',
                                        VK_SPACE, VK_OEM_1, VK_OEM_PLUS, VK_OEM_COMMA,
                                        VK_OEM_MINUS, VK_OEM_PERIOD, VK_OEM_2, VK_OEM_3,
                                        VK_OEM_4, VK_OEM_5, VK_OEM_6, VK_OEM_7};
  // Searches the layout backwards: asks what each key types, first without and then with Shift,
  // and takes the first match. A key missing from the candidates can't be found, even if the
  // layout has a character for it.
  for (int vk : kCandidates) {
    if (UsLayoutChar(vk, false, false) == c) return {vk, false};
    if (UsLayoutChar(vk, true, false) == c) return {vk, true};
  }
  return {};
}

namespace {

// Reads a script line by line: each command turns into steps at the script's present time,
// mouse events at its present mouse position.
class ScriptReader {
 public:
  std::vector<ScriptStep> Read(std::string_view text) {
    std::size_t pos = 0;
    // The last line needs no newline, and empty text still counts as one empty line, which gives
    // no steps.
    while (pos <= text.size()) {
      std::size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      const std::string_view line = text.substr(pos, end - pos);
      pos = end + 1;
      ++lineNo_;
      // Words splits only at space, tab and carriage return, so a NUL would otherwise end up
      // inside a word.
      if (line.find('\0') != std::string_view::npos) throw ScriptError(lineNo_, "a NUL byte in the script");
      words_ = Words(line, lineNo_);
      if (!words_.empty()) {
        Command();
        // Checked after every command, so an oversized script stops at the line that crosses the
        // limit instead of being read to its end.
        CheckLimits();
      }
      if (end == text.size()) break;
    }
    // The steps are moved out, so a reader serves one text; Parse makes a new one each time.
    return std::move(steps_);
  }

 private:
  using Handler = void (ScriptReader::*)(const std::string& cmd);

  // Finds the handler by the first word, in any case. Several commands share a handler, which is
  // why it is passed the upper-case name: Press, for one, tells DOWN from UP by it.
  void Command() {
    static const std::pair<const char*, Handler> kCommands[] = {
        {"WAIT", &ScriptReader::Wait},         {"AT", &ScriptReader::At},
        {"MOVE", &ScriptReader::Move},         {"DOWN", &ScriptReader::Press},
        {"UP", &ScriptReader::Press},          {"CLICK", &ScriptReader::Press},
        {"DBLCLICK", &ScriptReader::Press},    {"WHEEL", &ScriptReader::Wheel},
        {"KEY", &ScriptReader::Key},           {"KEYDOWN", &ScriptReader::Key},
        {"KEYUP", &ScriptReader::Key},         {"TYPE", &ScriptReader::Type},
        {"ANSWER", &ScriptReader::Answer},     {"SCREENSHOT", &ScriptReader::Screenshot},
        {"PRESS", &ScriptReader::DialogCommand}, {"FILL", &ScriptReader::DialogCommand},
        {"CHOOSE", &ScriptReader::DialogCommand}, {"UNCHOOSE", &ScriptReader::DialogCommand},
        {"CHECK", &ScriptReader::DialogCommand}, {"UNCHECK", &ScriptReader::DialogCommand},
        {"PAGE", &ScriptReader::DialogCommand}, {"FOCUS", &ScriptReader::DialogCommand},
        {"ACTIVATE", &ScriptReader::Focus},    {"DEACTIVATE", &ScriptReader::Focus},
        {"QUIT", &ScriptReader::Quit},
    };
    const std::string cmd = ToUpperAscii(words_[0]);
    for (const auto& [name, handler] : kCommands) {
      if (cmd == name) {
        (this->*handler)(cmd);
        return;
      }
    }
    throw ScriptError(lineNo_, "unknown command '" + words_[0] + "'");
  }

  void CheckLimits() const {
    // 2^40 ms is about 34 years. One wait adds at most 2^30 ms before the next check, so `at_`
    // can't overflow.
    constexpr std::uint64_t kMaxTime = std::uint64_t(1) << 40;
    if (at_ > kMaxTime) throw ScriptError(lineNo_, "the script runs too long");
    if (steps_.size() > 1000000) throw ScriptError(lineNo_, "the script is too long");
  }

  // ---- the commands ----

  void Wait(const std::string&) {
    Need(1, 1);
    at_ += static_cast<std::uint64_t>(Number(words_[1], 0, 1 << 30));
  }

  void At(const std::string&) {
    Need(1, 1);
    const auto t = static_cast<std::uint64_t>(Number(words_[1], 0, std::int64_t(1) << 40));
    // The same time again is allowed. Since a wait can't be negative either, the steps come out in
    // order of time.
    if (t < at_) throw ScriptError(lineNo_, "'at' goes back in time");
    at_ = t;
  }

  void Move(const std::string&) {
    Need(2, 2);
    Point(1);
    steps_.push_back(Event(BackendEvent::Type::MouseMove));
  }

  // DOWN, UP, CLICK, DBLCLICK [button] [x y]
  void Press(const std::string& cmd) {
    std::size_t first = 1;
    int button = 1;
    // With "click right 10 20" the button is 2 and the point starts at word 2; with "click 10 20"
    // the button stays 1 and the point starts at word 1.
    if (words_.size() > 1 && Button(words_[1])) {
      button = Button(words_[1]);
      first = 2;
    }
    if (words_.size() != first && words_.size() != first + 2) {
      throw ScriptError(lineNo_, "'" + words_[0] + "' takes [button] [x y]");
    }
    // Must come before the events are built, since they copy the mouse position.
    Point(first);
    const int presses = cmd == "DBLCLICK" ? 2 : 1;
    // A double click becomes down, up, down, up, all at the same script time.
    for (int i = 0; i < presses; ++i) {
      if (cmd != "UP") steps_.push_back(ButtonEvent(BackendEvent::Type::MouseDown, button));
      if (cmd != "DOWN") steps_.push_back(ButtonEvent(BackendEvent::Type::MouseUp, button));
    }
  }

  void Wheel(const std::string&) {
    Need(1, 1);
    ScriptStep s = Event(BackendEvent::Type::Wheel);
    s.event.wheel = static_cast<int>(Number(words_[1], -100, 100));
    steps_.push_back(s);
  }

  // KEY may name a chord: "Ctrl+Alt+A" presses in order and lets go in reverse.
  void Key(const std::string& cmd) {
    Need(1, 1);
    const std::vector<int> keys = Chord(words_[1]);
    // Only KEY takes a chord, as it alone both presses and releases.
    if (cmd != "KEY" && keys.size() != 1) throw ScriptError(lineNo_, "'" + words_[0] + "' takes one key");
    if (cmd != "KEYUP") {
      for (int vk : keys) steps_.push_back(KeyEvent(BackendEvent::Type::KeyDown, vk));
    }
    if (cmd != "KEYDOWN") {
      for (auto it = keys.rbegin(); it != keys.rend(); ++it) steps_.push_back(KeyEvent(BackendEvent::Type::KeyUp, *it));
    }
  }

  void Type(const std::string&) {
    Need(1, 1);
    // Shift is pressed and released around each character that needs it: "Ab" gives Shift down, A
    // down, A up, Shift up, B down, B up.
    for (char c : words_[1]) {
      const TypedKey k = KeyForChar(c);
      if (k.vk == 0) throw ScriptError(lineNo_, "no key types this character");
      if (k.shift) steps_.push_back(KeyEvent(BackendEvent::Type::KeyDown, VK_SHIFT));
      steps_.push_back(KeyEvent(BackendEvent::Type::KeyDown, k.vk));
      steps_.push_back(KeyEvent(BackendEvent::Type::KeyUp, k.vk));
      if (k.shift) steps_.push_back(KeyEvent(BackendEvent::Type::KeyUp, VK_SHIFT));
    }
  }

  void Answer(const std::string&) {
    if (words_.size() < 2) throw ScriptError(lineNo_, "'answer' needs an answer");
    ScriptStep s = Step(ScriptStep::Kind::Answer);
    // Unquoted words are joined by one space, so longer runs of spaces survive only inside quotes.
    // An empty quoted answer is accepted.
    for (std::size_t i = 1; i < words_.size(); ++i) s.text += (i > 1 ? " " : "") + words_[i];
    steps_.push_back(s);
  }

  // A command to the dialog that is up: FILL, CHOOSE and UNCHOOSE name a control and a value,
  // the others a control or a page.
  void DialogCommand(const std::string& cmd) {
    if (cmd == "FILL" || cmd == "CHOOSE" || cmd == "UNCHOOSE") {
      Need(2, 2);
    } else {
      Need(1, 1);
    }
    ScriptStep s = Step(ScriptStep::Kind::Command);
    // The verb is stored in lower case however the script wrote it; the arguments keep their
    // spelling.
    s.text = ToLowerAscii(cmd);
    s.args.assign(words_.begin() + 1, words_.end());
    steps_.push_back(s);
  }

  void Screenshot(const std::string&) {
    Need(1, 1);
    // A quoted empty name passes the count above, so it has to be refused here.
    if (words_[1].empty()) throw ScriptError(lineNo_, "'screenshot' needs a file name");
    ScriptStep s = Step(ScriptStep::Kind::Screenshot);
    s.text = words_[1];
    steps_.push_back(s);
  }

  void Focus(const std::string& cmd) {
    Need(0, 0);
    steps_.push_back(Event(cmd == "ACTIVATE" ? BackendEvent::Type::FocusGained : BackendEvent::Type::FocusLost));
  }

  void Quit(const std::string&) {
    Need(0, 0);
    steps_.push_back(Event(BackendEvent::Type::Quit));
  }

  // ---- the pieces of a command ----

  void Need(std::size_t lo, std::size_t hi) const {
    // `words_` holds at least the command itself here, because Read skips lines without words;
    // otherwise the subtraction would wrap around.
    const std::size_t n = words_.size() - 1;
    if (n < lo || n > hi) {
      throw ScriptError(lineNo_, "'" + words_[0] + "' takes " +
                                     (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
                                     " arguments");
    }
  }

  // Both bounds are included, and text that is no number gives the same error as one out of range.
  std::int64_t Number(const std::string& s, std::int64_t lo, std::int64_t hi) const {
    std::int64_t v = 0;
    if (!ParseInt(s, v) || v < lo || v > hi) throw ScriptError(lineNo_, "bad number '" + s + "'");
    return v;
  }

  // An optional point from word `first` on: it becomes the mouse position.
  void Point(std::size_t first) {
    // Without a point the old position stays, so a bare "click" lands where the last point was
    // given.
    if (words_.size() <= first) return;
    if (words_.size() < first + 2) throw ScriptError(lineNo_, "a point needs x and y");
    mouse_.x = static_cast<LONG>(Number(words_[first], -32768, 32767));
    mouse_.y = static_cast<LONG>(Number(words_[first + 1], -32768, 32767));
  }

  std::vector<int> Chord(std::string_view rest) const {
    std::vector<int> keys;
    while (true) {
      // The search starts at the second character, so a leading + is taken as part of a key name.
      // "Ctrl+Alt+A" is cut into "Ctrl", "Alt" and "A"; "Ctrl+" leaves an empty part, which fails
      // as an unknown key.
      const std::size_t plus = rest.find('+', 1);
      const std::string_view part = rest.substr(0, plus);
      const int vk = ScriptKeyCode(part);
      if (vk == 0) throw ScriptError(lineNo_, "unknown key '" + std::string(part) + "'");
      keys.push_back(vk);
      if (plus == std::string_view::npos) return keys;
      rest = rest.substr(plus + 1);
    }
  }

  ScriptStep Step(ScriptStep::Kind kind) const {
    ScriptStep s;
    s.kind = kind;
    s.at = at_;
    s.line = lineNo_;
    return s;
  }

  // Every event carries the mouse position, key and focus events too.
  ScriptStep Event(BackendEvent::Type t) const {
    ScriptStep s = Step(ScriptStep::Kind::Event);
    s.event.type = t;
    s.event.x = mouse_.x;
    s.event.y = mouse_.y;
    return s;
  }

  ScriptStep ButtonEvent(BackendEvent::Type t, int button) const {
    ScriptStep s = Event(t);
    s.event.button = button;
    return s;
  }

  ScriptStep KeyEvent(BackendEvent::Type t, int vk) const {
    ScriptStep s = Event(t);
    s.event.vk = vk;
    return s;
  }

  std::vector<ScriptStep> steps_;
  // Words of the current line, the command first; replaced for each line and read by the handlers.
  std::vector<std::string> words_;
  // Milliseconds since the start of the script; never decreases.
  std::uint64_t at_ = 0;
  // Starts at 0,0 and holds what the script wrote, without regard to the size of the screen.
  POINT mouse_{};
  int lineNo_ = 0;
};

}  // namespace

HeadlessScript HeadlessScript::Parse(std::string_view text) {
  HeadlessScript script;
  script.steps_ = ScriptReader().Read(text);
  return script;
}

HeadlessScript HeadlessScript::Load(const std::string& path) {
  // A script is a regular file of a size a script can have: a folder would read as an empty
  // script that never ends the run, and a device (/dev/zero) would be read for ever.
  constexpr off_t kMaxScript = 16 << 20;
  // The checks use stat so that they are done before the file is opened.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw ScriptError(0, "cannot read the script " + path);
  if (S_ISDIR(st.st_mode)) throw ScriptError(0, "cannot read the script " + path + ": it is a folder");
  if (!S_ISREG(st.st_mode)) throw ScriptError(0, "cannot read the script " + path + ": not a regular file");
  if (st.st_size > kMaxScript) throw ScriptError(0, "the script " + path + " is larger than 16 MB");
  // Binary mode keeps the bytes as they are; Words skips the carriage returns of CRLF lines.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError(0, "cannot read the script " + path);
  std::ostringstream all;
  all << in.rdbuf();
  return Parse(all.str());
}

void HeadlessScript::Install(HeadlessBackend& backend) const {
  // Read once so that all steps share one origin: with the clock at 1000, a step at 200 lands at
  // 1200.
  const std::uint64_t start = backend.Virtual().NowMs();
  for (const ScriptStep& s : steps_) {
    switch (s.kind) {
      case ScriptStep::Kind::Event:
        backend.InjectAt(start + s.at, s.event);
        break;
      case ScriptStep::Kind::Answer: {
        const std::string answer = s.text;
        HeadlessBackend* b = &backend;
        // The action holds its own copy of the text, since it may run after this script object is
        // gone; the backend is held by pointer only.
        backend.ScheduleAt(start + s.at, [b, answer] { b->PushAnswer(answer); });
        break;
      }
      case ScriptStep::Kind::Command: {
        ScriptCommand c{s.text, s.args, s.line};
        HeadlessBackend* b = &backend;
        backend.ScheduleAt(start + s.at, [b, c] { b->PushCommand(c); });
        break;
      }
      case ScriptStep::Kind::Screenshot: {
        const std::string file = s.text;
        HeadlessBackend* b = &backend;
        backend.ScheduleAt(start + s.at, [b, file] {
          // A failed screenshot does not end the run: a std::exception stops here and goes to the
          // trace, with an error in place of the time, and to stderr.
          try {
            b->SaveScreenshot(file);
            Trace::Line("screenshot", {{"file", file}, {"time", std::to_string(b->Virtual().NowMs())}});
          } catch (const std::exception& e) {
            Trace::Line("screenshot", {{"file", file}, {"error", e.what()}});
            std::fprintf(stderr, "screenshot %s: %s\n", file.c_str(), e.what());
          }
        });
        break;
      }
    }
  }
}

}  // namespace platform
