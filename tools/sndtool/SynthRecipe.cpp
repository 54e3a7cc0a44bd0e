/*
 * Turns recipe text into 16-bit samples in two passes. ParseRecipe feeds each non-empty line to
 * Parser, which tracks the current voice, tempo and cursor and stores each sound as an event with
 * its sample positions and its own copy of the voice. RenderRecipe needs only that list: it adds
 * the events into one buffer of doubles through Envelope and Oscillator, then scales and clips
 * once at the end. Text that cannot be read ends in a ToolFailure.
 */
#include "tools/sndtool/SynthRecipe.h"

#include "tools/common/ToolFiles.h"
#include "tools/common/ToolWords.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

namespace sndtool {
namespace {

using tools::ToolFailure;

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxSeconds = 600;

[[noreturn]] void Fail(int line, const std::string& why) {
  throw ToolFailure("line " + std::to_string(line) + ": " + why);
}

double Number(int line, const std::string& word, double low, double high, const char* what) {
  double v = 0;
  const char* end = word.data() + word.size();
  auto r = std::from_chars(word.data(), end, v);
  // from_chars stops at the first character it cannot use, so r.ptr catches "12x". It also reads
  // "nan", which would pass both range comparisons below.
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v))
    Fail(line, std::string(what) + " \"" + tools::ShownWord(word) + "\" is not a number");
  if (v < low || v > high)
    Fail(line, std::string(what) + " " + tools::ShownWord(word) + " is outside " + std::to_string(int(low)) + " to " +
                   std::to_string(int(high)));
  return v;
}

// A note's frequency: A4 is 440 Hz, equal temperament.
double NoteHz(int line, const std::string& word) {
  static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (word.size() < 2) Fail(line, "\"" + tools::ShownWord(word) + "\" is not a note (C4, F#5, Bb3)");
  const char letter = char(std::toupper(static_cast<unsigned char>(word[0])));
  if (letter < 'A' || letter > 'G') Fail(line, "\"" + tools::ShownWord(word) + "\" is not a note (C4, F#5, Bb3)");
  int semitone = kSemitone[letter - 'A'];
  std::size_t at = 1;
  if (word[at] == '#') {
    ++semitone;
    ++at;
  } else if (word[at] == 'b') {
    --semitone;
    ++at;
  }
  if (at + 1 != word.size() || !std::isdigit(static_cast<unsigned char>(word[at])))
    Fail(line, "\"" + tools::ShownWord(word) + "\" is not a note (C4, F#5, Bb3)");
  const int octave = word[at] - '0';
  if (octave > 8) Fail(line, "octave " + std::to_string(octave) + " is above 8");
  // Semitones from A4, which is 9 above C4. Bb3 gives 10 - 9 - 12 = -11, about 233.08 Hz; C4 gives
  // -9, about 261.63 Hz.
  const int fromA4 = semitone - 9 + 12 * (octave - 4);
  return 440.0 * std::pow(2.0, fromA4 / 12.0);
}


struct Parser {
  SynthRecipe recipe;
  SynthVoice voice;
  double tempo = 120;
  std::size_t cursor = 0;  // samples into the current track
  int line = 0;

  // Samples in a duration word, at the tempo and rate of the moment. With tempo 120 and rate
  // 22050, 1/4 is 0.25 * 4 * 60000 / 120 = 500 ms, or 11025 samples.
  std::size_t Duration(const std::string& word) {
    double ms = 0;
    if (word.size() > 2 && word.compare(word.size() - 2, 2, "ms") == 0) {
      ms = Number(line, word.substr(0, word.size() - 2), 0, kMaxSeconds * 1000, "duration");
    } else {
      double beats = 0;  // note values: 1/4 is a quarter note
      const std::size_t slash = word.find('/');
      if (slash != std::string::npos) {
        const double num = Number(line, word.substr(0, slash), 0, 1e6, "duration");
        const double den = Number(line, word.substr(slash + 1), 1, 1e6, "duration");
        beats = num / den;
      } else {
        beats = Number(line, word, 0, 1e6, "duration");
      }
      ms = beats * 4 * 60000.0 / tempo;  // a whole note is four beats
    }
    const double samples = std::round(ms * recipe.rate / 1000.0);
    if (samples > kMaxSeconds * recipe.rate) Fail(line, "the recipe is longer than 10 minutes");
    return std::size_t(samples);
  }

  // Stores a sound at the cursor with a copy of the voice, so later voice lines do not touch it.
  // The cursor moves by the length alone: the release rings on under the next sound and only
  // stretches recipe.length.
  void Add(std::vector<double> hz, double sweepTo, std::size_t length) {
    SynthEvent e;
    e.start = cursor;
    e.length = length;
    e.hz = std::move(hz);
    e.sweepTo = sweepTo;
    e.voice = voice;
    recipe.events.push_back(e);
    Advance(length);
    const std::size_t tail = std::size_t(std::round(voice.releaseMs * recipe.rate / 1000.0));
    recipe.length = std::max(recipe.length, e.start + e.length + tail);
  }

  void Advance(std::size_t samples) {
    cursor += samples;
    if (cursor > std::size_t(kMaxSeconds * recipe.rate)) Fail(line, "the recipe is longer than 10 minutes");
    recipe.length = std::max(recipe.length, cursor);
  }

  void Need(const std::vector<std::string>& w, std::size_t n, const char* form) {
    if (w.size() != n) Fail(line, "\"" + tools::ShownWord(w[0]) + "\" takes " + form);
  }

  void Line(const std::vector<std::string>& w) {
    const std::string& k = w[0];
    if (k == "rate") {
      Need(w, 2, "a rate");
      // Starts and lengths are stored as sample counts at the current rate, so a new rate after a
      // sound would change their times.
      if (!recipe.events.empty() || cursor) Fail(line, "\"rate\" must come before the first sound");
      recipe.rate = DWORD(Number(line, w[1], 8000, 48000, "rate"));
    } else if (k == "tempo") {
      Need(w, 2, "beats a minute");
      tempo = Number(line, w[1], 1, 1000, "tempo");
    } else if (k == "volume") {
      Need(w, 2, "a level");
      // One value for the whole recipe: the last volume line also governs the sounds before it,
      // unlike level, which is copied into each event.
      recipe.volume = Number(line, w[1], 0, 1, "volume");
    } else if (k == "level") {
      Need(w, 2, "a level");
      voice.level = Number(line, w[1], 0, 1, "level");
    } else if (k == "wave") {
      Need(w, 2, "sine, square, triangle, saw or noise");
      static const std::pair<const char*, SynthVoice::Wave> kWaves[] = {
          {"sine", SynthVoice::Wave::Sine}, {"square", SynthVoice::Wave::Square},
          {"triangle", SynthVoice::Wave::Triangle}, {"saw", SynthVoice::Wave::Saw}, {"noise", SynthVoice::Wave::Noise}};
      auto it = std::find_if(std::begin(kWaves), std::end(kWaves), [&](const auto& p) { return w[1] == p.first; });
      if (it == std::end(kWaves)) Fail(line, "no wave \"" + tools::ShownWord(w[1]) + "\" (sine, square, triangle, saw, noise)");
      voice.wave = it->second;
    } else if (k == "envelope") {
      Need(w, 5, "attack, decay, sustain and release");
      voice.attackMs = Number(line, w[1], 0, 10000, "attack");
      voice.decayMs = Number(line, w[2], 0, 10000, "decay");
      voice.sustain = Number(line, w[3], 0, 1, "sustain");
      voice.releaseMs = Number(line, w[4], 0, 10000, "release");
    } else if (k == "note") {
      Need(w, 3, "a note and a duration");
      Add({NoteHz(line, w[1])}, 0, Duration(w[2]));
    } else if (k == "chord") {
      if (w.size() < 3) Fail(line, "\"chord\" takes notes and a duration");
      std::vector<double> hz;
      for (std::size_t i = 1; i + 1 < w.size(); ++i) hz.push_back(NoteHz(line, w[i]));
      Add(hz, 0, Duration(w.back()));
    } else if (k == "tone") {
      Need(w, 3, "a frequency and a duration");
      Add({Number(line, w[1], 20, 20000, "frequency")}, 0, Duration(w[2]));
    } else if (k == "sweep") {
      Need(w, 4, "two frequencies and a duration");
      const double from = Number(line, w[1], 20, 20000, "frequency");
      const double to = Number(line, w[2], 20, 20000, "frequency");
      Add({from}, to, Duration(w[3]));
    } else if (k == "rest") {
      Need(w, 2, "a duration");
      Advance(Duration(w[1]));
    } else if (k == "track") {
      Need(w, 1, "nothing");
      cursor = 0;
    } else {
      Fail(line, "no command \"" + tools::ShownWord(k) + "\"");
    }
  }
};

// One sample of the wave at `phase`, which must be at least 0 and below 1. Noise ignores the phase
// and advances the caller's state instead, so a tone's frequency does not matter to it.
double Oscillator(SynthVoice::Wave wave, double phase, DWORD& noise) {
  switch (wave) {
    case SynthVoice::Wave::Sine: return std::sin(2 * kPi * phase);
    case SynthVoice::Wave::Square: return phase < 0.5 ? 0.6 : -0.6;
    case SynthVoice::Wave::Triangle: return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
    case SynthVoice::Wave::Saw: return 0.7 * (2 * phase - 1);
    case SynthVoice::Wave::Noise:
      noise = noise * 1664525u + 1013904223u;
      return (double(noise >> 8) / double(1u << 24)) * 2 - 1;
  }
  return 0;
}

// The envelope at sample i of an event of `length` samples.
double Envelope(const SynthVoice& v, std::size_t i, std::size_t length, DWORD rate) {
  const double t = double(i) * 1000.0 / rate;
  const double end = double(length) * 1000.0 / rate;
  // The level while the sound is held. A zero decay goes straight to sustain without dividing by
  // it. With the default voice, 25 ms is 20 ms into the decay: 1 - 0.3 * 20 / 40 = 0.85.
  auto held = [&](double at) {
    if (at < v.attackMs) return v.attackMs > 0 ? at / v.attackMs : 1.0;
    const double d = at - v.attackMs;
    if (d < v.decayMs) return 1.0 - (1.0 - v.sustain) * (d / v.decayMs);
    return v.sustain;
  };
  if (t < end) return held(t);
  if (v.releaseMs <= 0) return 0;
  const double r = (t - end) / v.releaseMs;
  // The fade starts from the level reached at the end, not from sustain, so a 2 ms sound with a 5
  // ms attack fades from 0.4 without a jump.
  return r >= 1 ? 0 : held(end) * (1 - r);
}

}  // namespace

SynthRecipe ParseRecipe(const std::string& text) {
  Parser p;
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    ++p.line;
    if (const std::size_t hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (!w.empty()) p.Line(w);
  }
  if (p.recipe.events.empty()) throw ToolFailure("the recipe plays no sound");
  // Advance limits the cursor but not the release after it: a 10-minute sound with a 60 ms release
  // is stopped here.
  if (p.recipe.length > std::size_t(kMaxSeconds * p.recipe.rate)) throw ToolFailure("the recipe is longer than 10 minutes");
  return p.recipe;
}

std::vector<SHORT> RenderRecipe(const SynthRecipe& recipe) {
  std::vector<double> mix(recipe.length, 0.0);
  // Starts anew in each call, then runs on from event to event, so the order of the events shapes
  // the noise.
  DWORD noise = 0x2545F491u;
  for (const SynthEvent& e : recipe.events) {
    const std::size_t tail = std::size_t(std::round(e.voice.releaseMs * recipe.rate / 1000.0));
    // The subtraction needs a start no later than recipe.length, which the parser ensures by
    // raising the length with each sound; the minimum then keeps the writes inside mix.
    const std::size_t total = std::min(e.length + tail, recipe.length - e.start);
    // Splits the level over the notes, so a three-note chord at level 1 peaks no higher than a
    // single note.
    const double share = e.voice.level / double(e.hz.size());
    for (double hz : e.hz) {
      double phase = 0;
      for (std::size_t i = 0; i < total; ++i) {
        // A sweep moves linearly over the length and holds its target through the release: 1200 to
        // 300 is at 750 halfway. A zero length skips the division.
        const double f = e.sweepTo > 0 && e.length > 0
                             ? hz + (e.sweepTo - hz) * std::min(1.0, double(i) / double(e.length))
                             : hz;
        mix[e.start + i] += share * Envelope(e.voice, i, e.length, recipe.rate) * Oscillator(e.voice.wave, phase, noise);
        // Adding up steps keeps the wave continuous while the frequency moves. A step can pass a
        // whole cycle, 2.5 for 20000 Hz at rate 8000, hence floor and not a plain minus 1.
        phase += f / recipe.rate;
        phase -= std::floor(phase);
      }
    }
  }
  std::vector<SHORT> out(mix.size());
  // Overlapping sounds add up without a limit until here: two full sines at volume 0.8 can reach
  // 1.6 and are cut to 1, which becomes 32767.
  for (std::size_t i = 0; i < mix.size(); ++i)
    out[i] = SHORT(std::lround(std::clamp(mix[i] * recipe.volume, -1.0, 1.0) * 32767.0));
  return out;
}

}  // namespace sndtool
