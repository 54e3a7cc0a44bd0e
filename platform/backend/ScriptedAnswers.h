// The answers a script gives to message boxes and dialogs, oldest first. A backend that
// follows a script gives them (Backend::Answers); where a person answers there are none.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// A command for the dialogs and controls on the screen (press, fill, choose, unchoose, check,
// uncheck, page, focus; docs/headless.md), taken by the class library's dialogs when idle.
struct ScriptCommand {
  std::string verb;  // lower case
  std::vector<std::string> args;
  int line = 0;      // of the script, for its error messages
};

class ScriptedAnswers {
 public:
  virtual ~ScriptedAnswers() = default;
  // The oldest answer that has come and that nothing took yet.
  virtual std::optional<std::string> TakeAnswer() = 0;
  // True when nothing left could still answer: a box that waits for an answer then takes its
  // default.
  virtual bool NoMoreAnswers() const = 0;
  // The oldest dialog command that has come and that nothing took yet.
  virtual std::optional<ScriptCommand> TakeCommand() { return std::nullopt; }
  virtual bool CommandPending() const { return false; }
};

}  // namespace platform
