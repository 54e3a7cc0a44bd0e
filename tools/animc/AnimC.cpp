#include "tools/animc/AnimC.h"

#include "platform/base/Exceptions.h"
#include "tools/common/ToolCommands.h"
#include "tools/common/ToolFiles.h"
#include "tools/common/ToolWords.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace animc {
namespace {

namespace fs = std::filesystem;

// States the grammar ParseDescription accepts, limits included, so a change of syntax belongs in
// both. AnimCTest searches this text for several of its words.
const char kHelp[] =
    "Usage:\n"
    "  animc compile IN.txt OUT.anim [--big-endian]\n"
    "  animc decompile IN.anim [OUT.txt] [--big-endian]\n"
    "  animc --help\n"
    "\n"
    "compile    writes the 'ANIM' sequence resource described by IN.txt. --big-endian writes\n"
    "           it for a big-endian archive.\n"
    "decompile  writes the description of the 'ANIM' resource IN.anim to OUT.txt, or to\n"
    "           standard output; --big-endian reads a resource of a big-endian archive.\n"
    "           Compiling the description gives the same resource back (present bytes\n"
    "           other than 0 become 1, reserved fields 0).\n"
    "\n"
    "The description is a text of lines; words are separated by spaces or tabs, a word that\n"
    "begins with '#' starts a comment to the end of the line, and blank lines are skipped.\n"
    "\n"
    "  tracks N\n"
    "      The number of tracks (0 to 32): every frame holds one key per track. Once, before\n"
    "      the first frame.\n"
    "  ref a|b TYPE ID\n"
    "      An entry of the first (a) or the second (b) part of the reference table, before\n"
    "      the first frame: a resource the sequence uses, loaded before it plays. A TYPE\n"
    "      ending in '#' names a resource set ('IMG#'), any other TYPE one resource\n"
    "      ('IMG', 'PCX', 'WAVE'). TYPE is one to four characters, padded with spaces\n"
    "      ('PCX' = 'PCX '), or 0x and eight hex digits.\n"
    "  frame DURATION [event CODE] [sound-a ID] [sound-b ID]\n"
    "      Starts a new frame that lasts DURATION milliseconds (0 to 4294967295) until the\n"
    "      next one. A non-zero CODE is reported to the animation when the frame is shown;\n"
    "      sound-a and sound-b start a sound on channel A or B. Omitted values are 0 (none).\n"
    "  key TRACK IMAGE X Y\n"
    "      The key of TRACK (0 to tracks-1) in the current frame: the picture IMAGE (0 =\n"
    "      empty) at X, Y (-32768 to 32767) from the animation's origin. A track without a\n"
    "      key in a frame keeps its picture and position; in the first frame it is empty.\n"
    "\n"
    "Ids and codes are signed 32-bit decimal numbers. Example:\n"
    "\n"
    "  tracks 2\n"
    "  ref a IMG# 5000\n"
    "  frame 100 sound-a 77\n"
    "    key 0 5001 20 -10\n"
    "    key 1 5002 0 0\n"
    "  frame 250 event 9\n"
    "    key 1 0 0 0\n"
    "\n"
    "Every output is read back with the program's own reader before it is written. Exit\n"
    "status: 0 on success, 1 on bad input (the reason is printed on one line on standard\n"
    "error), 2 on a usage error. A failed run leaves no output file behind.\n";

using UsageError = tools::ToolUsageError;

using tools::ReadWholeFile;
using tools::ShownWord;
using tools::SysError;
using tools::WriteFileAtomically;

// A failure on a line of the description.
[[noreturn]] void Bad(int line, const std::string& why) {
  throw Failure("line " + std::to_string(line) + ": " + why);
}

// The whole word must be the number: an optional sign, then decimal digits only, so '1x' is
// refused rather than read as 1. Both bounds are inclusive, and what names the value in the
// message.
long long ParseNumber(int line, const std::string& word, long long lo, long long hi,
                      const char* what) {
  bool ok = !word.empty();
  std::size_t i = 0;
  if (ok && (word[0] == '-' || word[0] == '+')) i = 1;
  // Catches an empty word and a lone sign, neither of which has a digit.
  if (i == word.size()) ok = false;
  long long v = 0;
  for (; ok && i < word.size(); ++i) {
    // The limit is tested before the multiplication. It is 922337203685477579, and ten times that
    // plus 9 is 9223372036854775799, still inside a long long. A longer run of digits ends here as
    // a bad number instead of overflowing.
    if (word[i] < '0' || word[i] > '9' || v > (std::numeric_limits<long long>::max() - 9) / 10) {
      ok = false;
      break;
    }
    v = v * 10 + (word[i] - '0');
  }
  // The digits were gathered as a positive value no larger than the maximum, so the negation
  // cannot overflow.
  if (ok && word[0] == '-') v = -v;
  if (!ok || v < lo || v > hi)
    Bad(line, std::string(what) + " '" + ShownWord(word) + "' is not a number from " + std::to_string(lo) +
                  " to " + std::to_string(hi));
  return v;
}

// The range check comes before the cast, so the cast to LONG loses nothing.
LONG ParseId(int line, const std::string& word, const char* what) {
  return LONG(ParseNumber(line, word, std::numeric_limits<LONG>::min(),
                          std::numeric_limits<LONG>::max(), what));
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Takes either spelling of a type. The hex form has exactly ten characters and the plain form at
// most four, so the two can't be confused; a ten-character word with a bad hex digit falls through
// to the length error.
DWORD ParseType(int line, const std::string& word) {
  if (word.size() == 10 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    bool hex = true;
    for (std::size_t i = 2; i < 10; ++i) hex = hex && IsHexDigit(word[i]);
    // All eight characters are known to be hex digits, so stoul cannot throw and the value fits 32
    // bits.
    if (hex) return DWORD(std::stoul(word.substr(2), nullptr, 16));
  }
  if (word.empty() || word.size() > 4)
    Bad(line, "type '" + ShownWord(word) + "' is not one to four characters or 0x and eight hex digits");
  DWORD t = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // A short word is filled up with spaces on the right: 'PCX' becomes 0x50435820, the same type
    // as 'PCX '.
    const unsigned char c = i < word.size() ? static_cast<unsigned char>(word[i]) : ' ';
    if (c < 0x20 || c > 0x7E) Bad(line, "type '" + ShownWord(word) + "' holds a character that is not printable");
    // The first character ends up in the highest byte, so 'IMG#' is 0x494D4723. FormatType takes
    // the bytes out in the same order.
    t = t << 8 | c;
  }
  return t;
}

// The inverse of ParseType. It prints the characters only when they would read back as the same
// type, and otherwise falls back to hex. Trailing spaces can go because ParseType adds them again.
std::string FormatType(DWORD type) {
  std::string s;
  for (int i = 3; i >= 0; --i) s += char((type >> (8 * i)) & 0xFF);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  // A leading '#' would be taken for a comment and an inner space would split the word, so such
  // types go out in hex. So do unprintable bytes, as in 0x00FF2023, and a type of four spaces,
  // which is empty by now.
  bool plain = !s.empty() && s[0] != '#';
  for (char c : s) plain = plain && c > 0x20 && c < 0x7F;
  if (plain) return s;
  // Room for '0x', eight digits and the closing zero.
  char hex[11];
  std::snprintf(hex, sizeof hex, "0x%08X", unsigned(type));
  return hex;
}

// Splits a line at spaces and tabs. A '#' counts as a comment only where a word would begin, so
// the one in 'IMG#' stays part of its word. A blank or comment line gives an empty list.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size() || line[i] == '#') break;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

// The command line without its options, and the one option both commands take.
struct CommandLine {
  std::vector<std::string> words;
  bool bigEndian = false;
};

// Options may stand anywhere among the words, as they are taken out before the words are counted.
// A word with a single dash is kept and ends up as a path.
CommandLine SplitOptions(const std::vector<std::string>& args) {
  CommandLine w;
  for (const auto& a : args) {
    if (a == "--big-endian")
      w.bigEndian = true;
    else if (a.size() > 1 && a[0] == '-' && a[1] == '-')
      throw UsageError("unknown option '" + ShownWord(a) + "'");
    else
      w.words.push_back(a);
  }
  return w;
}

int Compile(const std::vector<std::string>& args, bool bigEndian) {
  // args[0] is the command's own name, so two paths make three words.
  if (args.size() != 3) throw UsageError("compile takes IN.txt and OUT.anim");
  const std::vector<BYTE> text = ReadWholeFile(args[1], tools::kMaxTextBytes);
  XAnimSequence seq;
  try {
    seq = ParseDescription(std::string(text.begin(), text.end()));
  } catch (const Failure& e) {
    throw Failure(args[1] + ": " + e.what());
  }
  std::vector<BYTE> bytes = EncodeAnimSequence(seq, bigEndian);
  // The bytes are decoded again and compared with the parsed sequence before anything is written.
  // If reader and writer disagree, the run fails without touching the output.
  if (DecodeAnimSequence(bytes.data(), bytes.size(), bigEndian) != seq)
    throw Failure(args[2] + ": the written sequence does not read back");
  WriteFileAtomically(args[2], bytes);
  return 0;
}

int Decompile(const std::vector<std::string>& args, bool bigEndian, std::ostream& out) {
  if (args.size() != 2 && args.size() != 3) throw UsageError("decompile takes IN.anim and [OUT.txt]");
  const std::vector<BYTE> bytes = ReadWholeFile(args[1]);
  XAnimSequence seq;
  try {
    // The reader reports a refused resource with a CException; it is turned into a Failure that
    // carries the path, the type the parser's errors have too.
    seq = DecodeAnimSequence(bytes.data(), bytes.size(), bigEndian);
  } catch (const CException& e) {
    throw Failure(args[1] + ": " + e.GetErrorMessage());
  }
  // The text is finished before the output is opened, so a resource the reader refuses leaves an
  // existing OUT.txt as it was.
  const std::string text = FormatDescription(seq);
  if (args.size() == 3)
    WriteFileAtomically(args[2], std::vector<BYTE>(text.begin(), text.end()));
  else
    out << text;
  return 0;
}

}  // namespace

// Reads line by line, keeping as state whether the tracks line was seen, which frames exist and
// which tracks the current frame has keyed. The tracks and ref lines must come before the first
// frame, in any order among themselves; each key belongs to the latest frame.
XAnimSequence ParseDescription(const std::string& text) {
  XAnimSequence seq;
  bool haveTracks = false;
  std::vector<bool> keyed;  // tracks given a key in the current frame
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    // getline removes only the line feed. Without this, the carriage return of a CR LF file would
    // stick to the last word and spoil its number.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // Runs on the raw line, so a zero byte inside a comment is refused as well.
    if (raw.find('\0') != std::string::npos) Bad(line, "the line holds a zero byte");
    const std::vector<std::string> w = Words(raw);
    if (w.empty()) continue;
    const std::string& cmd = w[0];
    if (cmd == "tracks") {
      if (w.size() != 2) Bad(line, "tracks takes one number");
      if (haveTracks) Bad(line, "tracks given twice");
      if (!seq.frames.empty()) Bad(line, "tracks after the first frame");
      seq.trackCount = std::uint32_t(ParseNumber(line, w[1], 0, kAnimMaxTracks, "track count"));
      haveTracks = true;
    } else if (cmd == "ref") {
      if (w.size() != 4 || (w[1] != "a" && w[1] != "b")) Bad(line, "ref takes a or b, a type and an id");
      if (!seq.frames.empty()) Bad(line, "ref after the first frame");
      XAnimRef r{ParseType(line, w[2]), ParseId(line, w[3], "id")};
      (w[1] == "a" ? seq.refsA : seq.refsB).push_back(r);
    } else if (cmd == "frame") {
      if (!haveTracks) Bad(line, "frame before the tracks line");
      // The command, the duration and the pairs add up to an even count: 'frame 100 sound-a 77'
      // has four words, while 'frame 1 event' has three and is refused.
      if (w.size() < 2 || w.size() % 2 != 0) Bad(line, "frame takes a duration and pairs of a name and a value");
      XAnimFrame f;
      f.duration = DWORD(ParseNumber(line, w[1], 0, 0xFFFFFFFFll, "duration"));
      bool seen[3] = {false, false, false};
      for (std::size_t i = 2; i < w.size(); i += 2) {
        int which = w[i] == "event" ? 0 : w[i] == "sound-a" ? 1 : w[i] == "sound-b" ? 2 : -1;
        if (which < 0) Bad(line, "unknown frame value '" + ShownWord(w[i]) + "'");
        if (seen[which]) Bad(line, ShownWord(w[i]) + " given twice");
        seen[which] = true;
        LONG v = ParseId(line, w[i + 1], w[i].c_str());
        (which == 0 ? f.event : which == 1 ? f.soundA : f.soundB) = v;
      }
      seq.frames.push_back(f);
      // Frames and keys grow together, so keys.size() stays frames.size() * trackCount. The new
      // entries are zero with present 0, meaning no key until a key line fills one in.
      seq.keys.resize(seq.keys.size() + seq.trackCount);
      keyed.assign(seq.trackCount, false);
    } else if (cmd == "key") {
      if (seq.frames.empty()) Bad(line, "key before the first frame");
      if (w.size() != 5) Bad(line, "key takes a track, an image and x y");
      // Must come before the track number is read: without tracks there is no range from 0 to
      // trackCount - 1 to check against.
      if (seq.trackCount == 0) Bad(line, "key in a sequence of no tracks");
      const auto track = std::size_t(ParseNumber(line, w[1], 0, seq.trackCount - 1, "track"));
      if (keyed[track]) Bad(line, "track " + ShownWord(w[1]) + " given two keys in one frame");
      keyed[track] = true;
      // Row of the current frame, then the track. With two tracks, track 1 of the second frame is
      // (2 - 1) * 2 + 1 = entry 3.
      XAnimKey& k = seq.keys[(seq.frames.size() - 1) * seq.trackCount + track];
      k.image = ParseId(line, w[2], "image");
      k.present = 1;
      k.x = SHORT(ParseNumber(line, w[3], -32768, 32767, "x"));
      k.y = SHORT(ParseNumber(line, w[4], -32768, 32767, "y"));
    } else {
      Bad(line, "unknown word '" + ShownWord(cmd) + "'");
    }
  }
  // No single line is to blame here, so the message carries no line number.
  if (!haveTracks) throw Failure("no tracks line");
  // A trial encoding, its bytes thrown away, brings up whatever the writer refuses beyond the line
  // checks. Callers thus get it as a Failure here.
  try {
    (void)EncodeAnimSequence(seq);
  } catch (const CException& e) {
    throw Failure(e.GetErrorMessage());
  }
  return seq;
}

// Writes in a fixed order: tracks, both reference parts, then each frame with its keys by rising
// track. Equal sequences give equal text, which the tests and fuzzers rely on when they compare
// strings.
std::string FormatDescription(const XAnimSequence& seq) {
  std::ostringstream o;
  o << "# 'ANIM' sequence: " << seq.frames.size() << " frames\n";
  o << "tracks " << seq.trackCount << '\n';
  for (const auto& r : seq.refsA) o << "ref a " << FormatType(r.type) << ' ' << r.id << '\n';
  for (const auto& r : seq.refsB) o << "ref b " << FormatType(r.type) << ' ' << r.id << '\n';
  for (std::size_t f = 0; f < seq.frames.size(); ++f) {
    const XAnimFrame& fr = seq.frames[f];
    o << "frame " << fr.duration;
    // Zeros are left out, since the parser gives 0 to a value not named.
    if (fr.event) o << " event " << fr.event;
    if (fr.soundA) o << " sound-a " << fr.soundA;
    if (fr.soundB) o << " sound-b " << fr.soundB;
    o << '\n';
    for (std::size_t t = 0; t < seq.trackCount; ++t) {
      const std::size_t at = f * seq.trackCount + t;
      // Stops instead of reading past the end when a sequence holds fewer keys than frames times
      // tracks.
      if (at >= seq.keys.size()) break;
      const XAnimKey& k = seq.keys[at];
      // The reader shows every first-frame key, so one with data there is written too.
      if (!k.present && (f != 0 || (k.image == 0 && k.x == 0 && k.y == 0))) continue;
      o << "  key " << t << ' ' << k.image << ' ' << k.x << ' ' << k.y << '\n';
    }
  }
  return o.str();
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  static const std::vector<tools::ToolCommand> commands = {
      {"compile",
       [](const std::vector<std::string>& args, std::ostream&) {
         const CommandLine w = SplitOptions(args);
         return Compile(w.words, w.bigEndian);
       }},
      {"decompile", [](const std::vector<std::string>& args, std::ostream& out) {
         const CommandLine w = SplitOptions(args);
         return Decompile(w.words, w.bigEndian, out);
       }}};
  return tools::RunToolCommand("animc", kHelp, commands, args, out, err);
}

}  // namespace animc
