/*
 * Prints the demo's event lines, flushing each at once, and keeps the run's one shared tally.
 */
#include "framework/demo/DemoLog.h"

#include "platform/base/Clock.h"

#include <cstdio>

namespace demo {

void Say(const std::string& text) {
  std::printf("[%7lu ms] %s\n", static_cast<unsigned long>(timeGetTime()), text.c_str());
  std::fflush(stdout);
}

Tally& GetTally() {
  static Tally tally;
  return tally;
}

}  // namespace demo
