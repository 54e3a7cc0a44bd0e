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

namespace platform {
namespace {

struct Named {
  const char* name;
  int vk;
};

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
    if (c == '#') break;
    std::string w;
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
      words.push_back(std::move(w));
      continue;
    }
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
    words.push_back(std::move(w));
  }
  return words;
}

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
  if (u.size() == 1 && ((u[0] >= 'A' && u[0] <= 'Z') || (u[0] >= '0' && u[0] <= '9'))) return u[0];
  if (u.size() >= 2 && u[0] == 'F') {
    std::int64_t n = 0;
    if (ParseInt(std::string_view(u).substr(1), n) && n >= 1 && n <= 24) return VK_F1 + static_cast<int>(n) - 1;
  }
  if (u.rfind("NUMPAD", 0) == 0 && u.size() == 7 && u[6] >= '0' && u[6] <= '9') return VK_NUMPAD0 + (u[6] - '0');
  for (const Named& k : kKeys) {
    if (u == k.name) return k.vk;
  }
  std::int64_t code = 0;
  if (u.rfind("0X", 0) == 0 && ParseInt(name, code) && code > 0 && code < 0xFF) return static_cast<int>(code);
  return 0;
}

TypedKey KeyForChar(char c) {
  if (c == '\n' || c == '\r') return {VK_RETURN, false};
  if (c == '\t') return {VK_TAB, false};
  if (c == '\b') return {VK_BACK, false};
  if (c >= 'a' && c <= 'z') return {c - 'a' + 'A', false};
  if (c >= 'A' && c <= 'Z') return {c, true};
  static constexpr int kCandidates[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9',
                                        VK_SPACE, VK_OEM_1, VK_OEM_PLUS, VK_OEM_COMMA,
                                        VK_OEM_MINUS, VK_OEM_PERIOD, VK_OEM_2, VK_OEM_3,
                                        VK_OEM_4, VK_OEM_5, VK_OEM_6, VK_OEM_7};
  for (int vk : kCandidates) {
    if (UsLayoutChar(vk, false, false) == c) return {vk, false};
    if (UsLayoutChar(vk, true, false) == c) return {vk, true};
  }
  return {};
}

HeadlessScript HeadlessScript::Parse(std::string_view text) {
  HeadlessScript script;
  std::uint64_t at = 0;
  POINT mouse{};
  int lineNo = 0;
  constexpr std::uint64_t kMaxTime = std::uint64_t(1) << 40;
  auto event = [&](BackendEvent::Type t) {
    ScriptStep s;
    s.kind = ScriptStep::Kind::Event;
    s.at = at;
    s.line = lineNo;
    s.event.type = t;
    s.event.x = mouse.x;
    s.event.y = mouse.y;
    return s;
  };
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (line.find('\0') != std::string_view::npos) throw ScriptError(lineNo, "a NUL byte in the script");
    const std::vector<std::string> w = Words(line, lineNo);
    if (w.empty()) {
      if (end == text.size()) break;
      continue;
    }
    const std::string cmd = ToUpperAscii(w[0]);
    auto need = [&](size_t lo, size_t hi) {
      if (w.size() - 1 < lo || w.size() - 1 > hi) {
        throw ScriptError(lineNo, "'" + w[0] + "' takes " +
                                      (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
                                      " arguments");
      }
    };
    auto number = [&](const std::string& s, std::int64_t lo, std::int64_t hi) {
      std::int64_t v = 0;
      if (!ParseInt(s, v) || v < lo || v > hi) throw ScriptError(lineNo, "bad number '" + s + "'");
      return v;
    };
    auto point = [&](size_t first) {
      if (w.size() > first) {
        if (w.size() < first + 2) throw ScriptError(lineNo, "a point needs x and y");
        mouse.x = static_cast<LONG>(number(w[first], -32768, 32767));
        mouse.y = static_cast<LONG>(number(w[first + 1], -32768, 32767));
      }
    };
    if (cmd == "WAIT") {
      need(1, 1);
      at += static_cast<std::uint64_t>(number(w[1], 0, 1 << 30));
    } else if (cmd == "AT") {
      need(1, 1);
      const auto t = static_cast<std::uint64_t>(number(w[1], 0, std::int64_t(1) << 40));
      if (t < at) throw ScriptError(lineNo, "'at' goes back in time");
      at = t;
    } else if (cmd == "MOVE") {
      need(2, 2);
      point(1);
      script.steps_.push_back(event(BackendEvent::Type::MouseMove));
    } else if (cmd == "DOWN" || cmd == "UP" || cmd == "CLICK" || cmd == "DBLCLICK") {
      // [button] [x y]
      size_t first = 1;
      int button = 1;
      if (w.size() > 1 && Button(w[1])) {
        button = Button(w[1]);
        first = 2;
      }
      if (w.size() != first && w.size() != first + 2) throw ScriptError(lineNo, "'" + w[0] + "' takes [button] [x y]");
      point(first);
      const int presses = cmd == "DBLCLICK" ? 2 : 1;
      for (int i = 0; i < presses; ++i) {
        if (cmd != "UP") {
          ScriptStep s = event(BackendEvent::Type::MouseDown);
          s.event.button = button;
          script.steps_.push_back(s);
        }
        if (cmd != "DOWN") {
          ScriptStep s = event(BackendEvent::Type::MouseUp);
          s.event.button = button;
          script.steps_.push_back(s);
        }
      }
    } else if (cmd == "WHEEL") {
      need(1, 1);
      ScriptStep s = event(BackendEvent::Type::Wheel);
      s.event.wheel = static_cast<int>(number(w[1], -100, 100));
      script.steps_.push_back(s);
    } else if (cmd == "KEY" || cmd == "KEYDOWN" || cmd == "KEYUP") {
      need(1, 1);
      // KEY may name a chord: "Ctrl+Alt+A" presses in order and lets go in reverse.
      std::vector<int> keys;
      std::string_view rest = w[1];
      while (true) {
        const size_t plus = rest.find('+', 1);
        const std::string_view part = rest.substr(0, plus);
        const int vk = ScriptKeyCode(part);
        if (vk == 0) throw ScriptError(lineNo, "unknown key '" + std::string(part) + "'");
        keys.push_back(vk);
        if (plus == std::string_view::npos) break;
        rest = rest.substr(plus + 1);
      }
      if (cmd != "KEY" && keys.size() != 1) throw ScriptError(lineNo, "'" + w[0] + "' takes one key");
      if (cmd != "KEYUP") {
        for (int vk : keys) {
          ScriptStep s = event(BackendEvent::Type::KeyDown);
          s.event.vk = vk;
          script.steps_.push_back(s);
        }
      }
      if (cmd != "KEYDOWN") {
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
          ScriptStep s = event(BackendEvent::Type::KeyUp);
          s.event.vk = *it;
          script.steps_.push_back(s);
        }
      }
    } else if (cmd == "TYPE") {
      need(1, 1);
      for (char c : w[1]) {
        const TypedKey k = KeyForChar(c);
        if (k.vk == 0) throw ScriptError(lineNo, "no key types this character");
        auto key = [&](BackendEvent::Type t, int vk) {
          ScriptStep s = event(t);
          s.event.vk = vk;
          script.steps_.push_back(s);
        };
        if (k.shift) key(BackendEvent::Type::KeyDown, VK_SHIFT);
        key(BackendEvent::Type::KeyDown, k.vk);
        key(BackendEvent::Type::KeyUp, k.vk);
        if (k.shift) key(BackendEvent::Type::KeyUp, VK_SHIFT);
      }
    } else if (cmd == "ANSWER") {
      if (w.size() < 2) throw ScriptError(lineNo, "'answer' needs an answer");
      ScriptStep s;
      s.kind = ScriptStep::Kind::Answer;
      s.at = at;
      s.line = lineNo;
      for (size_t i = 1; i < w.size(); ++i) s.text += (i > 1 ? " " : "") + w[i];
      script.steps_.push_back(s);
    } else if (cmd == "PRESS" || cmd == "FILL" || cmd == "CHOOSE" || cmd == "UNCHOOSE" || cmd == "CHECK" ||
               cmd == "UNCHECK" || cmd == "PAGE" || cmd == "FOCUS") {
      if (cmd == "FILL" || cmd == "CHOOSE" || cmd == "UNCHOOSE") {
        need(2, 2);
      } else {
        need(1, 1);
      }
      ScriptStep s;
      s.kind = ScriptStep::Kind::Command;
      s.at = at;
      s.line = lineNo;
      for (char c : cmd) s.text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      s.args.assign(w.begin() + 1, w.end());
      script.steps_.push_back(s);
    } else if (cmd == "SCREENSHOT") {
      need(1, 1);
      if (w[1].empty()) throw ScriptError(lineNo, "'screenshot' needs a file name");
      ScriptStep s;
      s.kind = ScriptStep::Kind::Screenshot;
      s.at = at;
      s.line = lineNo;
      s.text = w[1];
      script.steps_.push_back(s);
    } else if (cmd == "ACTIVATE" || cmd == "DEACTIVATE") {
      need(0, 0);
      script.steps_.push_back(event(cmd == "ACTIVATE" ? BackendEvent::Type::FocusGained : BackendEvent::Type::FocusLost));
    } else if (cmd == "QUIT") {
      need(0, 0);
      script.steps_.push_back(event(BackendEvent::Type::Quit));
    } else {
      throw ScriptError(lineNo, "unknown command '" + w[0] + "'");
    }
    if (at > kMaxTime) throw ScriptError(lineNo, "the script runs too long");
    if (script.steps_.size() > 1000000) throw ScriptError(lineNo, "the script is too long");
    if (end == text.size()) break;
  }
  return script;
}

HeadlessScript HeadlessScript::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError(0, "cannot read the script " + path);
  std::ostringstream all;
  all << in.rdbuf();
  return Parse(all.str());
}

void HeadlessScript::Install(HeadlessBackend& backend) const {
  const std::uint64_t start = backend.Virtual().NowMs();
  for (const ScriptStep& s : steps_) {
    switch (s.kind) {
      case ScriptStep::Kind::Event:
        backend.InjectAt(start + s.at, s.event);
        break;
      case ScriptStep::Kind::Answer: {
        const std::string answer = s.text;
        HeadlessBackend* b = &backend;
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
