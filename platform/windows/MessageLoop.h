// The message loop of a program's UI thread, with idle processing: whenever the queue is
// empty the idle handler runs, pass after pass, until it answers false; then the loop waits
// for the next message. A message that is not a "non-event" starts a new idle phase.
#pragma once
#include "platform/windows/Messages.h"

#include <functional>

namespace platform {

// False for messages that do not end an idle phase: a mouse move to where the mouse already
// was, WM_PAINT and WM_NCMOUSEMOVE without motion.
bool IsIdleMessage(const MSG& msg);

struct MessageLoopHooks {
  // Called with 0, 1, 2... while the queue is empty; false ends the idle phase.
  std::function<bool(LONG count)> onIdle;
  // Called for each message before it is translated and dispatched; true: handled here.
  std::function<bool(MSG& msg)> preTranslate;
};

// Runs until WM_QUIT and answers its exit code.
int RunMessageLoop(const MessageLoopHooks& hooks = {});

}  // namespace platform
