// The dialog form of the resource script: a template written line by line between
// "DIALOG id BEGIN" and "END" (the format is in platform/machine/ExeResources.h), compiled to
// the stored template of platform/dialogs/template/DialogTemplate.h.
#pragma once
#include "platform/dialogs/template/DialogTemplate.h"

#include <string>
#include <vector>

namespace rc {

// One line of the block with its line number in the script.
struct ScriptLine {
  int number = 0;
  std::string text;
};

// Throws RcFailure naming the bad line.
platform::DialogTemplate ParseDialogBlock(int headerLine, const std::vector<ScriptLine>& lines);

}  // namespace rc
