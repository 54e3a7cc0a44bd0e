/*
 * Turns a text manifest and its indexed PNGs into one FLC file, and an FLC file back into numbered
 * PNGs. Run picks the command from a table. Make parses the manifest, loads the pictures, encodes
 * them and decodes the result for comparison before the file is written, while Frames decodes,
 * builds every PNG in memory and writes last. Failures leave both commands as exceptions,
 * ToolUsageError for wrong arguments and ToolFailure for bad input, so neither prints its own
 * errors.
 */
#include "tools/flictool/FlicTool.h"

#include "tools/common/ToolCommands.h"
#include "tools/common/ToolFiles.h"
#include "tools/flictool/FlicEncoder.h"
#include "tools/png/PaletteSource.h"
#include "tools/png/PngFile.h"
#include "tools/common/ToolWords.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>

namespace flictool {
namespace {

namespace fs = std::filesystem;

using tools::ToolFailure;
using tools::ToolUsageError;

const char kHelp[] =
    "Usage:\n"
    "  flictool make MANIFEST OUT.flc [--ring]\n"
    "  flictool frames IN.flc OUTDIR [--palette FILE]\n"
    "  flictool --help\n"
    "\n"
    "make    writes the FLC animation (magic 0xAF12) of the frames MANIFEST lists: frame 1 in\n"
    "        byte runs, every later frame as a word delta from the one before. With --ring a\n"
    "        last frame turns the last picture back into the first; it counts in the frame\n"
    "        count. Textures step through their frames round and round, going on with frame 2\n"
    "        after the last, so a looping texture needs the ring frame; an animation that is\n"
    "        played to its last frame must not have one.\n"
    "frames  decodes IN.flc through the program's FLIC reader, frames 1 to the frame count in\n"
    "        the order a texture steps through them, into OUTDIR/1.png, 2.png, ...: indexed\n"
    "        PNGs whose pixel values are the frame's palette indices. Their palette is the\n"
    "        colours of --palette FILE (a PNG, an 8-bit PCX or a 'PAL ' resource), else a grey\n"
    "        ramp (index i shown as grey i).\n"
    "\n"
    "The manifest is a text of lines; words are separated by spaces or tabs, a word that\n"
    "begins with '#' starts a comment to the end of the line, and blank lines are skipped.\n"
    "\n"
    "  delay MS\n"
    "      The time between frames in milliseconds (0 to 4294967295; 0 when left out).\n"
    "  frame FILE\n"
    "      The next frame: an indexed PNG (1 to 8 bits) whose pixel values are the program's\n"
    "      palette indices (its own colours are not read). FILE is relative to the manifest's\n"
    "      folder. Every frame has the size of the first, at most 32767 by 32767 pixels.\n"
    "\n"
    "The program shows a FLIC whose first pixel is index 0 with index 0 transparent.\n"
    "\n"
    "Every output is read back with the program's own reader before it is written. Exit\n"
    "status: 0 on success, 1 on bad input (the reason is printed on one line on standard\n"
    "error), 2 on a usage error. A failed run leaves no output file behind.\n";

// Stream extraction splits on any whitespace, so the carriage return of a CRLF line end drops out
// as well. Only a leading '#' ends the line: "a#b.png" stays one word, while "a.png #x" gives just
// "a.png".
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) {
    if (w[0] == '#') break;
    words.push_back(w);
  }
  return words;
}

// The first character must be a digit because strtoull by itself accepts leading blanks and signs,
// and would turn "-5" into a huge unsigned value instead of failing.
std::optional<DWORD> ParseDelay(const std::string& text) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  // strtoull sets errno on overflow but does not clear it on success, so a value left from an
  // earlier call would look like an overflow here.
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  // 4294967296 converts without ERANGE, since unsigned long long has at least 64 bits, and is
  // caught by the explicit limit. The test of *end refuses trailing text such as "70ms".
  if (*end != '\0' || errno == ERANGE || v > 0xFFFFFFFFull) return std::nullopt;
  return DWORD(v);
}

// The arguments after the command: the positional ones and the options the command takes.
struct Arguments {
  std::vector<std::string> words;
  bool ring = false;
  std::optional<std::string> palette;
};

// args[0] is the command's own name, so the scan starts at 1. An option the command does not take
// falls through to the unknown-option error, as "--ring" does for frames. Options may stand
// before, between or after the two positional words, and a lone "-" counts as a word.
Arguments ParseArguments(const std::vector<std::string>& args, bool takesRing, bool takesPalette) {
  Arguments a;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& w = args[i];
    if (takesRing && w == "--ring") {
      a.ring = true;
    } else if (takesPalette && w == "--palette") {
      // The increment steps onto the option's value, which the loop then passes over. The value is
      // taken as it stands, even when it begins with '-'.
      if (++i == args.size()) throw ToolUsageError("--palette needs a file");
      a.palette = args[i];
    } else if (w.size() > 1 && w[0] == '-') {
      throw ToolUsageError("unknown option " + tools::ShownWord(w));
    } else {
      a.words.push_back(w);
    }
  }
  if (a.words.size() != 2) throw ToolUsageError(args[0] + " needs two arguments");
  return a;
}

std::vector<BYTE> ReadFrame(const fs::path& file, LONG* width, LONG* height) {
  tools::PngPicture png;
  // PngError becomes ToolFailure here, so callers meet one exception type for bad input.
  try {
    png = tools::DecodePng(tools::ReadWholeFile(file.string()), file.string());
  } catch (const tools::PngError& e) {
    throw ToolFailure(e.what());
  }
  if (!png.indexed) throw ToolFailure(file.string() + ": not an indexed PNG (frames are palette indices)");
  *width = png.width;
  *height = png.height;
  return png.pixels;
}

// The first picture sets the size and each later one is compared with it while its path is at
// hand, so the error can name the file where EncodeFlic could only give a frame number.
FlicFrames ReadFrames(const std::string& manifestPath) {
  const std::vector<BYTE> bytes = tools::ReadWholeFile(manifestPath);
  const FlicManifest m = ParseFlicManifest(std::string(bytes.begin(), bytes.end()), manifestPath);
  const fs::path folder = fs::path(manifestPath).parent_path();
  FlicFrames f;
  f.delay = m.delay;
  for (const std::string& name : m.frames) {
    LONG w = 0, h = 0;
    // For a manifest named without a directory the folder is empty and the name is taken from the
    // working directory. An absolute name replaces the folder, by the rule of path's operator/.
    const fs::path file = folder / name;
    f.frames.push_back(ReadFrame(file, &w, &h));
    if (f.frames.size() == 1) {
      f.width = w;
      f.height = h;
    } else if (w != f.width || h != f.height) {
      throw ToolFailure(file.string() + ": " + std::to_string(w) + " by " + std::to_string(h) +
                        " pixels, the first frame " + std::to_string(f.width) + " by " +
                        std::to_string(f.height));
    }
  }
  return f;
}

// The pictures the written FLIC must show, frame by frame.
void CheckReadsBack(const std::vector<BYTE>& flic, const FlicFrames& f, bool ring) {
  std::vector<std::vector<BYTE>> expected = f.frames;
  // The decoder sees the ring as an ordinary frame: three pictures with a ring must decode to
  // four, the fourth equal to the first.
  if (ring) expected.push_back(f.frames[0]);
  XFlicHeader h;
  // DecodeFlicFrames fills h, so it has to stand to the left of the delay comparison, where ||
  // evaluates it first.
  if (DecodeFlicFrames(flic, &h) != expected || h.delay != f.delay) {
    throw ToolFailure("the FLIC written does not read back as its frames");
  }
}

// The read-back check works on the bytes in memory, so a mismatch throws before the output path is
// touched.
int Make(const std::vector<std::string>& args, std::ostream& out) {
  const Arguments a = ParseArguments(args, true, false);
  const FlicFrames frames = ReadFrames(a.words[0]);
  const std::vector<BYTE> flic = EncodeFlic(frames, a.ring);
  CheckReadsBack(flic, frames, a.ring);
  tools::WriteFileAtomically(a.words[1], flic);
  out << a.words[1] << ": " << frames.frames.size() + (a.ring ? 1 : 0) << " frames of "
      << frames.width << " by " << frames.height << " pixels, " << flic.size() << " bytes\n";
  return 0;
}

// A loaded palette leaves with exactly kPalMaxEntries colours, whatever its source held: a PNG of
// four colours gives entries 0 to 3 and black from 4 on.
std::vector<XPcxRgb> FramePalette(const std::optional<std::string>& file) {
  std::vector<XPcxRgb> colours;
  if (file) {
    colours = tools::LoadColors(*file);
    if (colours.size() > tools::kPalMaxEntries) colours.resize(tools::kPalMaxEntries);
    colours.resize(tools::kPalMaxEntries);  // indices past the source's colours show black
  } else {
    for (int i = 0; i < 256; ++i) colours.push_back({BYTE(i), BYTE(i), BYTE(i)});
  }
  return colours;
}

// Every PNG made and read back before anything is written.
std::vector<std::vector<BYTE>> FramePngs(const std::vector<std::vector<BYTE>>& frames, const XFlicHeader& h,
                                         const std::vector<XPcxRgb>& palette) {
  std::vector<std::vector<BYTE>> pngs;
  for (const std::vector<BYTE>& frame : frames) {
    // Encoder and decoder both stand inside the try, so a PngError from either becomes a
    // ToolFailure. The comparison covers the indices, not the palette.
    try {
      pngs.push_back(tools::EncodeIndexedPng(frame, h.width, h.height, palette));
      const tools::PngPicture back = tools::DecodePng(pngs.back(), "frame");
      if (!back.indexed || back.pixels != frame) throw ToolFailure("a frame's PNG does not read back");
    } catch (const tools::PngError& e) {
      throw ToolFailure(e.what());
    }
  }
  return pngs;
}

void WriteAll(const fs::path& folder, const std::vector<std::vector<BYTE>>& pngs) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw ToolFailure(folder.string() + ": " + ec.message());
  std::vector<fs::path> written;
  try {
    for (std::size_t i = 0; i < pngs.size(); ++i) {
      const fs::path file = folder / (std::to_string(i + 1) + ".png");
      tools::WriteFileAtomically(file.string(), pngs[i]);
      // Noted only after the write has returned, so the clean-up below removes just the files this
      // run finished.
      written.push_back(file);
    }
  } catch (...) {
    // Passing ec keeps a failed removal from throwing inside the handler, which would replace the
    // first error; the bare throw then carries that one on.
    for (const fs::path& file : written) fs::remove(file, ec);
    throw;
  }
}

// The FLIC and the palette are read and all PNGs made before WriteAll creates the folder, so bad
// input does not even leave an empty folder.
int Frames(const std::vector<std::string>& args, std::ostream& out) {
  const Arguments a = ParseArguments(args, false, true);
  XFlicHeader h;
  const std::vector<std::vector<BYTE>> frames = DecodeFlicFrames(tools::ReadWholeFile(a.words[0]), &h);
  const std::vector<std::vector<BYTE>> pngs = FramePngs(frames, h, FramePalette(a.palette));
  WriteAll(a.words[1], pngs);
  out << a.words[1] << ": " << pngs.size() << " frames of " << h.width << " by " << h.height
      << " pixels, " << h.delay << " ms apart\n";
  return 0;
}

}  // namespace

// Frames add up in the order of their lines, while a second delay line replaces the first. Only
// the wording is judged here; whether a picture exists shows when ReadFrames opens it.
FlicManifest ParseFlicManifest(const std::string& text, const std::string& name) {
  FlicManifest m;
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Blank and comment lines count too, so the number in an error is the line an editor shows.
    ++number;
    const std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    auto bad = [&](const std::string& why) {
      return ToolFailure(name + ": line " + std::to_string(number) + ": " + why);
    };
    if (w[0] == "delay") {
      if (w.size() != 2) throw bad("delay takes one number of milliseconds");
      const std::optional<DWORD> delay = ParseDelay(w[1]);
      if (!delay) throw bad("delay '" + tools::ShownWord(w[1]) + "' is not a number from 0 to 4294967295");
      m.delay = *delay;
    } else if (w[0] == "frame") {
      if (w.size() != 2) throw bad("frame takes one file name");
      m.frames.push_back(w[1]);
    } else {
      throw bad("'" + tools::ShownWord(w[0]) + "' is neither delay nor frame");
    }
  }
  // This can be known only after the last line, so the message names no line.
  if (m.frames.empty()) throw ToolFailure(name + ": no frames");
  return m;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  static const std::vector<tools::ToolCommand> commands = {{"make", Make}, {"frames", Frames}};
  return tools::RunToolCommand("flictool", kHelp, commands, args, out, err);
}

}  // namespace flictool
