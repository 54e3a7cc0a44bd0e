// What the demo tells the person at the terminal: one line per event, with the run's time.
#pragma once
#include <string>

namespace demo {

// Prints "[  1234 ms] text" on the standard output (timeGetTime, so virtual time headless).
void Say(const std::string& text);

// What happened in the run, summed up when it ends.
struct Tally {
  int modulesOpened = 0;
  int drags = 0;
  int buttonPresses = 0;
  int bounces = 0;
  int paradesPlayed = 0;
};
Tally& GetTally();

}  // namespace demo
