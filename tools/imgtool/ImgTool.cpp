/*
 * Converts pictures, colour tables, resource sets and overlays between PNG and the program's own
 * formats. Run finds the command by name; the command parses its options, loads its input, mostly
 * as indices with a palette, and encodes it. The commands that write the program's formats then
 * decode the result in memory and compare it with what went in. Writing the output is the last
 * step, so an earlier failure leaves none. Errors travel as exceptions: ToolUsageError for the
 * command line, ToolFailure for the data, and the encoders' and decoders' own exceptions are
 * turned into ToolFailure with a file name.
 */
#include "tools/imgtool/ImgTool.h"

#include "framework/formats/XGcdFormat.h"
#include "framework/formats/XOverlayFormat.h"
#include "framework/formats/XPalFormat.h"
#include "framework/formats/XPcxFormat.h"
#include "framework/formats/XResType.h"
#include "framework/formats/XResourceSetFormat.h"
#include "platform/base/Exceptions.h"
#include "tools/common/ToolCommands.h"
#include "tools/common/ToolFiles.h"
#include "tools/png/PaletteSource.h"
#include "tools/png/PngFile.h"
#include "tools/common/ToolWords.h"
#include "platform/base/StringHelpers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace imgtool {
namespace {

namespace fs = std::filesystem;

// The options named here repeat the lists that the commands pass to ParseOptions, so a new option
// has to be added in both places.
const char kHelp[] =
    "Usage:\n"
    "  imgtool pcx IN.png OUT.pcx [--hotspot X Y] [--palette FILE]\n"
    "  imgtool gcd IN.png OUT.img --pal ID [--hotspot X Y] [--palette FILE] [--big-endian]\n"
    "  imgtool pal IN OUT.pal [--layout N]\n"
    "  imgtool set OUT TYPE MEMBER... [--big-endian]\n"
    "  imgtool png IN OUT.png [--palette FILE] [--transparent] [--big-endian]\n"
    "  imgtool ovl IN.png OUT.ovl --key N [--palette FILE] [--big-endian]\n"
    "  imgtool unovl IN.ovl BASE OUT.png [--palette FILE]\n"
    "  imgtool --help\n"
    "\n"
    "pcx  writes an 8-bit PCX picture (one plane, run-length bits, the 768-byte palette at the\n"
    "     end) of IN.png. An 8-bit (or smaller) palette PNG keeps its indices and its palette;\n"
    "     a true-colour PNG is mapped to the palette of --palette FILE (pixels with alpha below\n"
    "     128 become index 0, the others take the exact colour among indices 1-255, else the\n"
    "     nearest by the sum of the channel differences). --palette also replaces the palette\n"
    "     of a palette PNG. --hotspot stores X Y as Xmin and Ymin (default 0 0).\n"
    "gcd  writes a GCD picture ('IMG ' resource): a 68-byte header naming the colour table\n"
    "     'PAL ' ID, then the same run-length bits. Pixels as for pcx. --big-endian writes the\n"
    "     header for a big-endian archive.\n"
    "pal  writes a colour table ('PAL ' resource) of the colours of IN: a palette PNG (its\n"
    "     palette), a true-colour PNG of at most 256 pixels (the pixels row by row), a PCX\n"
    "     picture (its palette) or a 'PAL ' file. --layout 1 (red, green, blue; the default),\n"
    "     2 (red, green, blue, spare), 3 (blue, green, red) or 4 (blue, green, red, spare).\n"
    "set  writes a resource set of TYPE ('IMG#', 'IMA#', 'WAV#', ...) holding the MEMBERs in\n"
    "     order. A MEMBER is ID=FILE, or a FILE whose name begins with its decimal id\n"
    "     (12.img, 12-walk.img). The members of an 'IMG#' set must be GCD pictures of the\n"
    "     set's byte order. --big-endian writes the directory for a big-endian archive.\n"
    "png  decodes IN into an 8-bit palette PNG: a PCX picture with its own palette, a GCD\n"
    "     picture with the colour table --palette FILE (required: the 'PAL ' its header\n"
    "     names), or a 'PAL ' colour table as a swatch 16 entries wide. The kind follows the\n"
    "     extension (.pcx, .img, .pal), else the contents. --big-endian reads a GCD picture\n"
    "     from a big-endian archive. --transparent makes index 0 transparent in the PNG.\n"
    "ovl  writes an 'OVL ' overlay (an activity screen's background) of IN.png: each row as\n"
    "     runs that copy pixels, fill pixels with one value or skip pixels; the pixels of the\n"
    "     key colour index N (0-255) are skipped, so that they leave the background as it is.\n"
    "     Pixels as for pcx. A row holds at most 255 runs of at most 65,535 pixels: a picture\n"
    "     whose row needs more runs is refused. --big-endian writes the overlay in the other\n"
    "     byte order (its marker word tells the reader to swap).\n"
    "unovl unpacks the overlay IN.ovl onto the picture BASE (a PNG, as for pcx, or a PCX\n"
    "     picture, at least the overlay's size) with the program's own unpacker and writes the\n"
    "     result as an 8-bit palette PNG in BASE's colours.\n"
    "\n"
    "Every output is read back with the program's own reader before it is written. Exit\n"
    "status: 0 on success, 1 on bad input (the reason is printed on one line on standard\n"
    "error), 2 on a usage error. A failed run leaves no output file behind.\n";

using Failure = tools::ToolFailure;
using tools::DecodePng;
using tools::EncodeIndexedPng;
using tools::kPalMaxEntries;
using tools::LoadColors;
using tools::LooksLikePcx;
using tools::LooksLikePng;
using tools::PngError;
using tools::PngPicture;
using tools::ReadPal;
using tools::ReadWholeFile;
using tools::SysError;
using tools::WriteFileAtomically;

using UsageError = tools::ToolUsageError;

// The last extension with its dot, in lower case: "A.PCX" gives ".pcx", and a name without one
// gives an empty string.
std::string Extension(const std::string& path) { return platform::ToLowerAscii(fs::path(path).extension().string()); }

// Reads the whole text as one decimal number or throws; `what` names the value in the message. A
// sign is allowed, so "-5" is read.
LONG ParseLong(const std::string& text, const std::string& what) {
  // strtoll sets errno on overflow but never clears it, so an old ERANGE would make a good number
  // look bad.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  // An empty text must be refused by itself, since strtoll reads it as 0 with nothing left over.
  // The end check refuses "12x", the limits refuse 2147483648, and the blank check refuses " 12",
  // whose blank strtoll would skip.
  if (text.empty() || *end != '\0' || errno == ERANGE || v < std::numeric_limits<LONG>::min() ||
      v > std::numeric_limits<LONG>::max() || std::isspace(static_cast<unsigned char>(text[0])))
    throw UsageError(what + " '" + tools::ShownWord(text) + "' is not a 32-bit decimal number");
  return LONG(v);
}

// The options of one command line, and its other words in order.
struct Options {
  // File names and, for set, the type and the members, without the command's own name.
  std::vector<std::string> words;
  // Left unset it means 0 0, which the commands put in themselves.
  std::optional<POINT> hotSpot;
  // The name of the palette file; it is read only when a command needs the colours.
  std::optional<std::string> palette;
  // Optional so that a missing --pal can be told from an id of 0; gcd refuses to run without it.
  std::optional<LONG> palId;
  // Index 0 is a valid key, so a missing one needs a state of its own. The range 0 to 255 is
  // checked by Ovl, not here.
  std::optional<LONG> key;
  std::optional<LONG> layout;
  bool bigEndian = false;
  bool transparent = false;
};

// Splits the words after the command name, args[0], into options and plain words, which may be
// mixed in any order. `allowed` holds the options this command takes. When an option is repeated,
// the last one counts.
Options ParseOptions(const std::vector<std::string>& args, const std::vector<std::string>& allowed) {
  Options o;
  // Refuses unknown options as well as those of other commands, so the chain of comparisons below
  // needs no final else.
  auto allow = [&](const std::string& opt) {
    if (std::find(allowed.begin(), allowed.end(), opt) == allowed.end())
      throw UsageError(args[0] + " takes no option " + tools::ShownWord(opt));
  };
  // Takes the loop's index by reference and moves it onto the value, so that the loop does not
  // read the value as a word. The value may begin with '-', as in "--hotspot -3 -5".
  auto value = [&](std::size_t& i, const std::string& opt) -> const std::string& {
    if (i + 1 >= args.size()) throw UsageError(opt + " needs a value");
    return args[++i];
  };
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A single dash, a bare "--" and "-5" all count as plain words, not as options.
    if (a.size() < 3 || a.compare(0, 2, "--") != 0) {
      o.words.push_back(a);
      continue;
    }
    allow(a);
    if (a == "--hotspot") {
      // The option takes two values, x first; each call moves the index on by one.
      LONG x = ParseLong(value(i, a), "hot spot x");
      LONG y = ParseLong(value(i, a), "hot spot y");
      o.hotSpot = POINT{x, y};
    } else if (a == "--palette") {
      o.palette = value(i, a);
    } else if (a == "--pal") {
      o.palId = ParseLong(value(i, a), "colour table id");
    } else if (a == "--key") {
      o.key = ParseLong(value(i, a), "key colour");
    } else if (a == "--layout") {
      o.layout = ParseLong(value(i, a), "layout");
    } else if (a == "--big-endian") {
      o.bigEndian = true;
    } else if (a == "--transparent") {
      o.transparent = true;
    }
  }
  return o;
}

// ----- colours ---------------------------------------------------------------------------

bool LooksLikeGcd(const std::string& path, const std::vector<BYTE>& bytes) {
  // The extension alone is enough, so an .img file with other contents goes to the GCD parser and
  // fails there with its message.
  if (Extension(path) == ".img") return true;
  // The size is tested first so that memcmp stays within the bytes.
  return bytes.size() >= kGcdHeaderSize && std::memcmp(bytes.data(), "GCD", 3) == 0;
}

// Encodes the colours in the given layout. EncodePal takes quads in the order blue, green, red,
// spare, so the channels are turned round here and the spare byte is 0.
std::vector<BYTE> WritePal(const std::vector<XPcxRgb>& colors, WORD layout) {
  std::vector<XColorQuad> quads(colors.size());
  for (std::size_t i = 0; i < colors.size(); ++i) quads[i] = {colors[i].blue, colors[i].green, colors[i].red, 0};
  return EncodePal(quads.data(), quads.size(), layout);
}

// The index among 1..n-1 of the exact colour, else of the nearest by the sum of the absolute
// channel differences (the first of equals).
BYTE MatchColor(const std::vector<XPcxRgb>& palette, BYTE r, BYTE g, BYTE b) {
  // The search starts at index 1 because LoadPicture keeps 0 for transparent pixels. The palette
  // must have at least 2 entries, or the answer 1 would name no colour.
  int best = 1, bestDistance = std::numeric_limits<int>::max();
  for (std::size_t i = 1; i < palette.size(); ++i) {
    const XPcxRgb& c = palette[i];
    // With entry 1 (0, 0, 0) and entry 2 (250, 250, 250), a pixel of (100, 100, 100) is 300 from
    // the first and 450 from the second and becomes 1.
    int d = std::abs(c.red - r) + std::abs(c.green - g) + std::abs(c.blue - b);
    // Strictly less, so the lower index wins a tie.
    if (d < bestDistance) {
      bestDistance = d;
      best = int(i);
      if (d == 0) break;
    }
  }
  return BYTE(best);
}

// Loads a PNG as one index for each pixel with a palette. A palette PNG keeps its indices even
// when --palette replaces its colours; a true-colour PNG is matched pixel by pixel and cannot do
// without --palette.
IndexedPicture LoadPicture(const std::string& path, const Options& o) {
  PngPicture png;
  try {
    png = DecodePng(ReadWholeFile(path), path);
  } catch (const PngError& e) {
    throw Failure(e.what());
  }
  IndexedPicture pic;
  pic.width = png.width;
  pic.height = png.height;
  std::optional<std::vector<XPcxRgb>> given;
  if (o.palette) {
    // Loaded before the kind of PNG matters, so a bad palette file is refused for either kind.
    given = LoadColors(*o.palette);
    if (given->empty()) throw Failure(*o.palette + ": no colours");
    // An 8-bit index cannot reach a later entry.
    if (given->size() > 256) given->resize(256);
  }
  if (png.indexed) {
    pic.pixels = std::move(png.pixels);
    pic.palette = given ? *given : png.palette;
    // The highest index stands for all of them: with 16 colours, 15 passes and 16 is refused. An
    // empty picture is set apart because max_element would then give an end iterator, which must
    // not be read.
    BYTE top = pic.pixels.empty() ? 0 : *std::max_element(pic.pixels.begin(), pic.pixels.end());
    if (top >= pic.palette.size())
      throw Failure(path + ": pixel index " + std::to_string(top) + " has no colour in the palette");
    return pic;
  }
  if (!given)
    throw Failure(path + ": a true-colour PNG needs --palette FILE to be mapped to palette indices");
  // Index 0 goes to transparent pixels, so matching needs at least an index 1.
  if (given->size() < 2) throw Failure(*o.palette + ": a palette for mapping needs at least 2 colours");
  pic.palette = *given;
  // Both sides are widened before the product, which could overflow 32 bits.
  const std::size_t n = std::size_t(png.width) * std::size_t(png.height);
  pic.pixels.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    // A true-colour pixel is four bytes: red, green, blue, alpha.
    const BYTE* p = &png.pixels[4 * i];
    // Transparency is all or nothing: alpha 127 gives index 0, alpha 128 is matched like an opaque
    // pixel.
    pic.pixels[i] = p[3] < 128 ? 0 : MatchColor(pic.palette, p[0], p[1], p[2]);
  }
  return pic;
}

// Used between encoding and writing, so the path named is that of an output that has not been
// written yet.
[[noreturn]] void ReadBackFailed(const std::string& path, const std::string& why) {
  throw Failure(path + ": the written data do not read back (" + why + ")");
}

// Decodes whole picture bits into indices through the framework's decoder.
std::vector<BYTE> DecodeIndices(const XPcxRleView& view) {
  // The size comes from a header, so it is checked before the memory is reserved, with the product
  // in 64 bits. The exception is one that the callers catch as CException and give a file name.
  if (std::uint64_t(view.width) * std::uint64_t(view.height) > tools::kMaxPicturePixels)
    throw CResourceException("a picture of " + std::to_string(view.width) + " x " + std::to_string(view.height) +
                             " pixels, more than the " + std::to_string(tools::kMaxPicturePixels) + " the tools take");
  std::vector<BYTE> out(std::size_t(view.width) * std::size_t(view.height), 0);
  std::vector<std::uint32_t> index;
  // The pitch equals the width, so the result has no gaps between rows and compares directly with
  // an IndexedPicture's pixels.
  XPcxTarget t{out.data(), view.width, view.width, view.height};
  RECT all{0, 0, view.width, view.height};
  DecodePcxBits(view, index, t, all, all, nullptr);
  return out;
}

// Brings a palette to exactly 256 entries, so that any 8-bit index has a colour. Entries added at
// the end take the default value.
std::vector<XPcxRgb> Padded(std::vector<XPcxRgb> colors) {
  colors.resize(256);
  return colors;
}

// ----- commands --------------------------------------------------------------------------

int Pcx(const std::vector<std::string>& args) {
  Options o = ParseOptions(args, {"--hotspot", "--palette"});
  if (o.words.size() != 2) throw UsageError("pcx needs IN.png and OUT.pcx");
  IndexedPicture pic = LoadPicture(o.words[0], o);
  POINT hot = o.hotSpot.value_or(POINT{});
  std::vector<BYTE> bytes;
  try {
    bytes = EncodePcx(pic.pixels.data(), pic.width, pic.width, pic.height, hot.x, hot.y, pic.palette);
  } catch (const CException& e) {
    // An encoder's refusal concerns the picture, so it names the input; a failed read-back names
    // the output.
    throw Failure(o.words[0] + ": " + e.GetErrorMessage());
  }
  try {
    // The check parses the encoded bytes afresh, so it covers the header, the pixel runs and the
    // palette as a reader would meet them.
    XPcxHeader h = ParsePcxHeader(bytes.data(), bytes.size());
    if (h.width != pic.width || h.height != pic.height || h.hotSpotX != hot.x || h.hotSpotY != hot.y)
      ReadBackFailed(o.words[1], "size or hot spot");
    if (DecodeIndices(PcxBitsView(bytes.data(), h)) != pic.pixels) ReadBackFailed(o.words[1], "pixels");
    // The file always holds 256 colours, so a shorter palette has to be filled up before the two
    // can be equal.
    if (ReadPcxPalette(bytes.data(), bytes.size(), h) != Padded(pic.palette)) ReadBackFailed(o.words[1], "palette");
  } catch (const CException& e) {
    ReadBackFailed(o.words[1], e.GetErrorMessage());
  }
  WriteFileAtomically(o.words[1], bytes);
  return 0;
}

// Writes a picture that names its colour table only by id. The palette loaded here serves to match
// true-colour pixels and to check the indices; it does not go into the output.
int Gcd(const std::vector<std::string>& args) {
  Options o = ParseOptions(args, {"--hotspot", "--palette", "--pal", "--big-endian"});
  if (o.words.size() != 2) throw UsageError("gcd needs IN.png and OUT.img");
  if (!o.palId) throw UsageError("gcd needs --pal ID, the id of the picture's colour table");
  IndexedPicture pic = LoadPicture(o.words[0], o);
  POINT hot = o.hotSpot.value_or(POINT{});
  std::vector<BYTE> bytes;
  try {
    bytes = EncodeGcd(pic.pixels.data(), pic.width, pic.width, pic.height, hot.x, hot.y, *o.palId,
                      o.bigEndian);
  } catch (const CException& e) {
    throw Failure(o.words[0] + ": " + e.GetErrorMessage());
  }
  try {
    // The header has to be parsed in the byte order it was written in, or its numbers would come
    // out swapped.
    XGcdHeader g = ParseGcdHeader(bytes.data(), bytes.size(), o.bigEndian);
    if (g.width != pic.width || g.height != pic.height || g.hotSpotX != hot.x ||
        g.hotSpotY != hot.y || g.paletteId != *o.palId || g.depth != 8)
      ReadBackFailed(o.words[1], "header");
    if (DecodeIndices(GcdBitsView(bytes.data(), g)) != pic.pixels) ReadBackFailed(o.words[1], "pixels");
  } catch (const CException& e) {
    ReadBackFailed(o.words[1], e.GetErrorMessage());
  }
  WriteFileAtomically(o.words[1], bytes);
  return 0;
}

int Pal(const std::vector<std::string>& args) {
  Options o = ParseOptions(args, {"--layout"});
  if (o.words.size() != 2) throw UsageError("pal needs IN and OUT.pal");
  LONG layout = o.layout.value_or(1);
  // Checked before the layout is narrowed to a WORD below, where 65537 would turn into 1.
  if (layout < 1 || layout > 4)
    throw UsageError("--layout must be 1, 2, 3 or 4");
  std::vector<XPcxRgb> colors = LoadColors(o.words[0]);
  if (colors.empty()) throw Failure(o.words[0] + ": no colours to write (a colour table holds 1 to 256)");
  // Colours beyond the table's limit are dropped without an error.
  if (colors.size() > kPalMaxEntries) colors.resize(kPalMaxEntries);
  std::vector<BYTE> bytes;
  try {
    bytes = WritePal(colors, WORD(layout));
    // Equal colours do not show that the right layout was written, so the layout is compared too.
    // The output's name serves ReadPal only for messages; the bytes come from memory.
    if (ReadPal(o.words[1], bytes) != colors || PalLayout(bytes.data(), bytes.size()) != layout)
      ReadBackFailed(o.words[1], "colours");
  } catch (const CException& e) {
    throw Failure(o.words[1] + ": " + e.GetErrorMessage());
  }
  WriteFileAtomically(o.words[1], bytes);
  return 0;
}

// A set member: ID=FILE, or FILE whose name starts with the decimal id.
XResourceSetMember LoadMember(const std::string& word) {
  std::string file = word;
  std::string idText;
  const std::size_t eq = word.find('=');
  // The first '=' splits the word, so "12=a=b.img" is id 12 and file "a=b.img". A word that begins
  // with '=' is taken as a file name.
  if (eq != std::string::npos && eq > 0) {
    idText = word.substr(0, eq);
    file = word.substr(eq + 1);
  } else {
    // Only the last part of the path counts, so "7/12-walk.img" has the id 12.
    std::string name = fs::path(word).filename().string();
    // One leading '-' belongs to the id: "-3.img" is member -3.
    std::size_t n = (!name.empty() && name[0] == '-') ? 1 : 0;
    while (n < name.size() && std::isdigit(static_cast<unsigned char>(name[n]))) ++n;
    idText = name.substr(0, n);
    if (idText.empty() || idText == "-")
      throw UsageError("member '" + tools::ShownWord(word) + "' names no id (use ID=FILE or a file name that begins with the id)");
  }
  XResourceSetMember m;
  // Also refuses an id such as "1x" written before '=', and one beyond 32 bits.
  m.id = ParseLong(idText, "member id");
  m.data = ReadWholeFile(file);
  return m;
}

// Builds a resource set from the member files in the order given, which is also the order of the
// directory.
int Set(const std::vector<std::string>& args) {
  Options o = ParseOptions(args, {"--big-endian"});
  if (o.words.size() < 3) throw UsageError("set needs OUT, TYPE and at least one MEMBER");
  std::string typeText = o.words[1];
  // Takes off one pair of matching quotes that reached the program as part of the word. The length
  // test keeps a lone quote from counting as both ends.
  if (typeText.size() >= 2 && (typeText.front() == '\'' || typeText.front() == '"') &&
      typeText.back() == typeText.front())
    typeText = typeText.substr(1, typeText.size() - 2);
  XResType type = 0;
  if (!ResTypeFromText(typeText, type)) throw UsageError("set type '" + tools::ShownWord(typeText) + "' is not four characters");
  // Only an 'IMG ' member is looked into below; members of other types are stored as they are.
  const XResType memberType = ResourceSetMemberType(type);
  std::vector<XResourceSetMember> members;
  for (std::size_t i = 2; i < o.words.size(); ++i) {
    XResourceSetMember m = LoadMember(o.words[i]);
    // Each id is compared with those before it, so a repeat stops the run before anything is
    // encoded.
    for (const auto& other : members)
      if (other.id == m.id) throw Failure(o.words[i] + ": member id " + std::to_string(m.id) + " given twice");
    if (memberType == 'IMG ') {
      try {
        // Parsed only for its errors; the header itself is not kept. The member must have the
        // set's byte order, because its bytes are stored unchanged.
        ParseGcdHeader(m.data.data(), m.data.size(), o.bigEndian);
      } catch (const CException& e) {
        throw Failure(o.words[i] + ": not a GCD picture of this byte order: " + e.GetErrorMessage());
      }
    }
    members.push_back(std::move(m));
  }
  std::vector<BYTE> bytes;
  try {
    bytes = EncodeResourceSet(members, o.bigEndian);
    // The swap below works in place, and `bytes` must stay as it will be written.
    std::vector<BYTE> copy = bytes;
    // Only the directory is turned to the order the parser reads; the members' data are compared
    // unswapped.
    if (o.bigEndian) SwapResourceSetDirectory(copy.data(), copy.size());
    std::vector<XResourceSetEntry> dir = ParseResourceSetDirectory(copy.data(), copy.size());
    // The counts must agree first, since the loop uses one index for both lists.
    if (dir.size() != members.size()) ReadBackFailed(o.words[0], "member count");
    for (std::size_t i = 0; i < dir.size(); ++i)
      if (dir[i].id != members[i].id || std::size_t(dir[i].size) != members[i].data.size() ||
          !std::equal(members[i].data.begin(), members[i].data.end(), copy.begin() + dir[i].offset))
        ReadBackFailed(o.words[0], "member " + std::to_string(members[i].id));
  } catch (const CException& e) {
    throw Failure(o.words[0] + ": " + e.GetErrorMessage());
  }
  WriteFileAtomically(o.words[0], bytes);
  return 0;
}

int Png(const std::vector<std::string>& args) {
  Options o = ParseOptions(args, {"--palette", "--transparent", "--big-endian"});
  if (o.words.size() != 2) throw UsageError("png needs IN and OUT.png");
  const std::string& in = o.words[0];
  const IndexedPicture pic =
      PictureFromBytes(in, ReadWholeFile(in), o.bigEndian, [&](LONG paletteId) {
        // Called only for a GCD picture, whose header gives an id but no colours. A PCX picture
        // and a colour table bring their own, and --palette then has no effect.
        if (!o.palette)
          throw UsageError("a GCD picture needs --palette FILE (its colour table, 'PAL ' " +
                           std::to_string(paletteId) + ")");
        return LoadColors(*o.palette);
      });
  std::vector<BYTE> png;
  try {
    png = EncodeIndexedPng(pic.pixels, pic.width, pic.height, pic.palette, o.transparent);
  } catch (const PngError& e) {
    throw Failure(in + ": " + e.what());
  }
  WriteFileAtomically(o.words[1], png);
  return 0;
}

// The overlay's rows unpacked onto a copy of `base` (width by height) through the format
// library's reader; a bad overlay throws CResourceException.
std::vector<BYTE> UnpackOnto(std::vector<BYTE> overlay, const std::vector<BYTE>& base, LONG width, LONG height) {
  // The layout has to be read before the swap, which needs it. The overlay comes by value because
  // the swap changes it in place.
  XOverlayLayout layout = ReadOverlayLayout(overlay.data(), overlay.size());
  SwapOverlayInPlace(overlay.data(), overlay.size(), layout);
  // An overlay wider or higher than the ground would be written past the end of a row or of the
  // picture.
  if (layout.width > width || layout.height > height)
    throw Failure("the overlay (" + std::to_string(layout.width) + " by " + std::to_string(layout.height) +
                  ") is larger than the picture under it (" + std::to_string(width) + " by " +
                  std::to_string(height) + ")");
  std::vector<BYTE> out = base;
  // The rows step by the ground's width, not the overlay's, so a smaller overlay lands in the top
  // left corner. On a ground 10 wide, row 2 starts at pixel 20. Pixels outside it keep their
  // value.
  for (LONG y = 0; y < layout.height; ++y)
    UnpackOverlayRow(overlay.data(), overlay.size(), layout, y, out.data() + std::size_t(y) * std::size_t(width), 0,
                     layout.width);
  return out;
}

int Ovl(const std::vector<std::string>& args) {
  Options o = ParseOptions(args, {"--key", "--palette", "--big-endian"});
  if (o.words.size() != 2) throw UsageError("ovl needs IN.png and OUT.ovl");
  if (!o.key) throw UsageError("ovl needs --key N, the colour index that leaves the background as it is");
  // Checked before the key is narrowed to a BYTE, where 256 would become 0.
  if (*o.key < 0 || *o.key > 255) throw UsageError("--key takes a colour index from 0 to 255");
  const IndexedPicture pic = LoadPicture(o.words[0], o);
  std::vector<BYTE> bytes;
  try {
    bytes = EncodeOverlay(pic.pixels.data(), pic.width, pic.width, pic.height, int(*o.key), o.bigEndian);
  } catch (const std::invalid_argument& e) {
    throw Failure(o.words[0] + ": " + e.what());
  }
  // Read back over two different grounds: every pixel of the picture comes back, except those
  // of the key colour, which leave the ground as it was.
  try {
    const BYTE key = BYTE(*o.key);
    // One ground is not enough, as a pixel skipped by mistake could have the ground's own value.
    // With key 0 the grounds are 85 and 170: a lost pixel of 85 looks right over the first and
    // shows as 170 over the second. Neither ground can equal the key.
    for (BYTE ground : {BYTE(key ^ 0x55), BYTE(key ^ 0xAA)}) {
      const std::vector<BYTE> base(pic.pixels.size(), ground);
      const std::vector<BYTE> back = UnpackOnto(bytes, base, pic.width, pic.height);
      for (std::size_t i = 0; i < back.size(); ++i)
        if (back[i] != (pic.pixels[i] == key ? ground : pic.pixels[i])) ReadBackFailed(o.words[1], "pixels");
    }
  } catch (const CException& e) {
    ReadBackFailed(o.words[1], e.GetErrorMessage());
  }
  WriteFileAtomically(o.words[1], bytes);
  return 0;
}

// Draws an overlay onto a ground picture; the size and the colours of the result are the ground's,
// since an overlay holds only indices.
int Unovl(const std::vector<std::string>& args) {
  Options o = ParseOptions(args, {"--palette"});
  if (o.words.size() != 3) throw UsageError("unovl needs IN.ovl, BASE and OUT.png");
  const std::string& base = o.words[1];
  const std::vector<BYTE> baseBytes = ReadWholeFile(base);
  if (!LooksLikePng(baseBytes) && !LooksLikePcx(base, baseBytes))
    throw Failure(base + ": the picture under an overlay is a PNG or a PCX picture");
  // A PNG goes through LoadPicture, so that --palette can map a true-colour one.
  const IndexedPicture ground = LooksLikePng(baseBytes) ? LoadPicture(base, o)
                                                         : PictureFromBytes(base, baseBytes, false, nullptr);
  std::vector<BYTE> pixels;
  try {
    // UnpackOnto does not know the overlay's file name, so both kinds of error get it here.
    pixels = UnpackOnto(ReadWholeFile(o.words[0]), ground.pixels, ground.width, ground.height);
  } catch (const CException& e) {
    throw Failure(o.words[0] + ": " + e.GetErrorMessage());
  } catch (const Failure& e) {
    throw Failure(o.words[0] + ": " + e.what());
  }
  std::vector<BYTE> png;
  try {
    // The overlay may draw an index that the ground's palette does not reach; filled up to 256
    // entries, the palette has a colour for each.
    png = EncodeIndexedPng(pixels, ground.width, ground.height, Padded(ground.palette));
  } catch (const PngError& e) {
    throw Failure(o.words[2] + ": " + e.what());
  }
  WriteFileAtomically(o.words[2], png);
  return 0;
}

}  // namespace

// Passes the call on to the shared tools function, so that users of imgtool's header can reach it
// there.
std::vector<XPcxRgb> ColorsFromBytes(const std::string& path, const std::vector<BYTE>& bytes) {
  return tools::ColorsFromBytes(path, bytes);
}

// Decodes a PCX picture, a GCD picture or a colour table into indices and a palette. The kind is
// settled by extension first and contents second; `in` serves for that and for messages, and no
// file is read. gcdColors is asked only for a GCD picture, with the colour table id from its
// header.
IndexedPicture PictureFromBytes(const std::string& in, const std::vector<BYTE>& bytes,
                                bool bigEndian,
                                const std::function<std::vector<XPcxRgb>(LONG paletteId)>& gcdColors) {
  IndexedPicture pic;
  const std::string ext = Extension(in);
  try {
    if (LooksLikePng(bytes)) throw Failure(in + ": already a PNG file");
    // The two other extensions are ruled out first, so that an .img or .pal file whose contents
    // resemble a PCX picture is still taken by its name.
    if (ext != ".pal" && ext != ".img" && LooksLikePcx(in, bytes)) {
      XPcxHeader h = ParsePcxHeader(bytes.data(), bytes.size());
      // The decoder's result is used as one byte for each pixel, so other depths stop here.
      if (h.depth != 8) throw Failure(in + ": a PCX picture of depth " + std::to_string(h.depth) + " draws nothing");
      pic.palette = ReadPcxPalette(bytes.data(), bytes.size(), h);
      pic.pixels = DecodeIndices(PcxBitsView(bytes.data(), h));
      pic.width = h.width;
      pic.height = h.height;
    } else if (ext != ".pal" && LooksLikeGcd(in, bytes)) {
      XGcdHeader g = ParseGcdHeader(bytes.data(), bytes.size(), bigEndian);
      if (g.depth != 8) throw Failure(in + ": a GCD picture of depth " + std::to_string(g.depth) + " draws nothing");
      // Pixels may use indices beyond a short colour table, and the filled palette gives those a
      // colour as well.
      pic.palette = Padded(gcdColors(g.paletteId));
      pic.pixels = DecodeIndices(GcdBitsView(bytes.data(), g));
      pic.width = g.width;
      pic.height = g.height;
    } else {
      // Whatever is neither of the two pictures is read as a colour table.
      pic.palette = ReadPal(in, bytes);
      // An empty table must stop here, because size() - 1 below would wrap round to a huge number.
      if (pic.palette.empty()) throw Failure(in + ": colour table of no colours");
      const std::vector<XPcxRgb>& colors = pic.palette;
      // One pixel for each colour, 16 to a row, with the rows rounded up: 20 colours make 16 by 2,
      // and 3 colours make 3 by 1.
      pic.width = LONG(std::min<std::size_t>(16, colors.size()));
      pic.height = LONG((colors.size() + 15) / 16);
      // Entries past the last one repeat it, so that the swatch needs no extra colour.
      pic.pixels.resize(std::size_t(pic.width) * std::size_t(pic.height));
      // With 20 colours, pixels 20 to 31 all get index 19.
      for (std::size_t i = 0; i < pic.pixels.size(); ++i) pic.pixels[i] = BYTE(std::min(i, colors.size() - 1));
    }
  } catch (const CException& e) {
    throw Failure(in + ": " + e.GetErrorMessage());
  }
  return pic;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Fits a command that takes only its words to the runner's signature, which also passes an
  // output stream. The inner lambda holds the function pointer by value, so it stays valid after
  // this call returns.
  auto command = [](int (*run)(const std::vector<std::string>&)) {
    return [run](const std::vector<std::string>& args, std::ostream&) { return run(args); };
  };
  // Built on the first call and shared by later ones. A new command needs an entry here and its
  // lines in kHelp.
  static const std::vector<tools::ToolCommand> commands = {
      {"pcx", command(Pcx)}, {"gcd", command(Gcd)}, {"pal", command(Pal)},
      {"set", command(Set)}, {"png", command(Png)}, {"ovl", command(Ovl)}, {"unovl", command(Unovl)}};
  // The commands return 0 or throw, so a status other than 0 comes from the runner's handling of
  // an exception or of the command word.
  return tools::RunToolCommand("imgtool", kHelp, commands, args, out, err);
}

}  // namespace imgtool
