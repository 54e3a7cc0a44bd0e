// The input script of a headless run (NEBRIX_SCRIPT): timed mouse and key events, typed text,
// answers to message boxes and dialogs, screenshots and quit. The format is in
// docs/headless.md.
#pragma once
#include "platform/backend/Events.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class HeadlessBackend;

// A script that cannot be read; what() names the line and the fault.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& what);
  int Line() const { return line_; }

 private:
  int line_;
};

struct ScriptStep {
  enum class Kind { Event, Answer, Screenshot, Command };
  Kind kind = Kind::Event;
  std::uint64_t at = 0;  // milliseconds after the script starts
  BackendEvent event;    // Event
  std::string text;      // Answer: the answer; Screenshot: the file; Command: the verb
  std::vector<std::string> args;  // Command: its words after the verb
  int line = 0;
};

class HeadlessScript {
 public:
  static HeadlessScript Parse(std::string_view text);  // throws ScriptError
  static HeadlessScript Load(const std::string& path);  // throws ScriptError (line 0: the file)

  const std::vector<ScriptStep>& Steps() const { return steps_; }
  // Puts the steps on the backend's timeline, counted from its clock's present reading.
  void Install(HeadlessBackend& backend) const;

 private:
  std::vector<ScriptStep> steps_;
};

// The key a script names ("A", "F1", "Enter", "VK_RETURN", "0x0D"); 0 when unknown.
int ScriptKeyCode(std::string_view name);
// The key and Shift that type `c` on a US keyboard; vk 0 when no key types it.
struct TypedKey {
  int vk = 0;
  bool shift = false;
};
TypedKey KeyForChar(char c);

}  // namespace platform
