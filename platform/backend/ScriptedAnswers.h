// The answers a script gives to message boxes and dialogs, oldest first. A backend that
// follows a script gives them (Backend::Answers); where a person answers there are none.
#pragma once

#include <optional>
#include <string>

namespace platform {

class ScriptedAnswers {
 public:
  virtual ~ScriptedAnswers() = default;
  // The oldest answer that has come and that nothing took yet.
  virtual std::optional<std::string> TakeAnswer() = 0;
  // True when nothing left could still answer: a box that waits for an answer then takes its
  // default.
  virtual bool NoMoreAnswers() const = 0;
};

}  // namespace platform
