// The synth recipe of sndtool: a small text that says what to play, rendered to PCM so that
// the program's effects and music are made at build time from text in data/.
//
//   # a comment, to the end of the line
//   rate 22050            samples a second of the output (8000 to 48000; 22050 by default)
//   tempo 120             quarter notes a minute (120 by default)
//   volume 0.8            the level of the whole sound, 0 to 1 (0.8 by default)
//   wave sine             the voice: sine, square, triangle, saw or noise
//   envelope 5 40 0.6 80  attack ms, decay ms, sustain level 0..1, release ms
//   level 0.5             the voice's level, 0 to 1 (1 by default)
//   note C5 1/4           a note (A to G, # or b, octave 0 to 8) for a duration
//   chord C4 E4 G4 1/2    notes together
//   tone 880 30ms         a frequency in Hz
//   sweep 1200 300 80ms   a frequency gliding from the first to the second
//   rest 1/8              silence
//   track                 a new track from time 0, mixed with the ones before
//
// Durations are note values ("1/4" a quarter note, "1/8", "3/8", "1" a whole note, "0.5") at the
// tempo, or milliseconds ("30ms"). Voice settings carry on
// until changed, also into a new track. Noise comes from a fixed generator, so a recipe always
// gives the same samples.
#pragma once
#include "platform/base/WinTypes.h"

#include <string>
#include <vector>

namespace sndtool {

struct SynthVoice {
  enum class Wave { Sine, Square, Triangle, Saw, Noise };
  Wave wave = Wave::Sine;
  double attackMs = 5, decayMs = 40, sustain = 0.7, releaseMs = 60;
  double level = 1.0;
};

// One sound of the recipe: when it starts and ends (in samples), its frequencies (one for a
// tone, several for a chord; a sweep from the first to `sweepTo`) and the voice it uses.
struct SynthEvent {
  std::size_t start = 0, length = 0;
  std::vector<double> hz;
  double sweepTo = 0;  // 0: no sweep
  SynthVoice voice;
};

struct SynthRecipe {
  DWORD rate = 22050;
  double volume = 0.8;
  std::vector<SynthEvent> events;
  std::size_t length = 0;  // samples, releases included
};

// Reads a recipe; tools::ToolFailure "line N: ..." on anything it cannot read. A recipe longer
// than 10 minutes or without a sound is refused.
SynthRecipe ParseRecipe(const std::string& text);
// The recipe's samples, 16-bit mono at its rate.
std::vector<SHORT> RenderRecipe(const SynthRecipe& recipe);

}  // namespace sndtool
