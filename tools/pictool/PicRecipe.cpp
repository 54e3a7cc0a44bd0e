/*
 * Turns recipe text into an indexed picture in two phases. Recipe::Read splits the text into words
 * and puts included lines in place, which leaves one flat list; Recipe::Run then pairs the loops
 * and interprets that list, handing other commands to Execute. The picture, variables, colour
 * names and opened fonts are members shared by successive lines, so a line works with what earlier
 * lines left behind. Drawing commands need a size line before them. A refused recipe ends in a
 * ToolFailure exception and yields no picture.
 */
#include "tools/pictool/PicRecipe.h"

#include "tools/common/ToolFiles.h"
#include "tools/common/ToolWords.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

namespace pictool {
namespace {

using tools::ToolFailure;

// The messages in Execute and Text spell these limits out as digits ("1 to 2048", "512 points",
// "1000 characters"), so changing a value here means changing the wording there. Four times this
// side, 8192, also bounds the arguments of line, polygon and ellipse.
constexpr LONG kMaxSide = 2048;
constexpr int kMaxIncludeDepth = 8;
constexpr long kMaxSteps = 200000;  // lines run, loops included
// Two values of this size add up to 2,000,000,000, which still fits a 32-bit LONG, so sums such as
// x + w in the drawing methods cannot overflow.
constexpr std::int64_t kMaxMagnitude = 1'000'000'000;
constexpr int kMinTextPx = 4, kMaxTextPx = 256;
constexpr std::size_t kMaxPolygonPoints = 512;
constexpr std::size_t kMaxTextCharacters = 1000;

// File and number travel with the words because most errors are found in Run, long after reading,
// when lines of several recipes lie in one list. The vectors words and quoted grow together, index
// for index.
struct Line {
  std::string file;
  int number = 0;
  std::vector<std::string> words;
  std::vector<bool> quoted;  // which words were written in quotes
};

// Splits a line into words: blanks separate, double quotes hold blanks and the escapes, '#'
// outside quotes starts a comment.
bool SplitLine(const std::string& text, Line& line, std::string& why) {
  // The line text 0 0 f 12 1 "a b" gives seven words; the last is a b, without its quotes and
  // marked as quoted.
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    std::string word;
    if (c == '"') {
      ++i;
      // Stays false both when the line ends inside the quotes and when it ends right after a
      // backslash, so both are reported as unterminated.
      bool closed = false;
      while (i < text.size()) {
        const char d = text[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\') {
          if (i >= text.size()) break;
          const char e = text[i++];
          if (e == 'n') word += '\n';
          else if (e == '"' || e == '\\') word += e;
          else {
            why = std::string("unknown escape \\") + e;
            return false;
          }
          continue;
        }
        word += d;
      }
      if (!closed) {
        why = "unterminated text";
        return false;
      }
      // Pushed even when empty, so "" counts as a word. The closing quote ends the word by itself;
      // no blank is needed after it.
      line.words.push_back(word);
      line.quoted.push_back(true);
      continue;
    }
    // A '#' ends the word and the outer loop then sees it as a comment, so 12#x gives 12. The
    // checks above have ruled out a blank, quote or '#' as first character, so a bare word has at
    // least one character.
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '#') {
      if (text[i] == '"') {
        why = "a quote inside a word";
        return false;
      }
      word += text[i++];
    }
    line.words.push_back(word);
    line.quoted.push_back(false);
  }
  return true;
}

// Serves one recipe: Read fills lines_, Run consumes them and moves the picture out. Copying is
// disabled because the object owns FreeType handles that its destructor releases.
class Recipe {
 public:
  Recipe(const RecipeSources& sources, std::string name) : sources_(sources), name_(std::move(name)) {}
  ~Recipe() {
    // Faces belong to the library, so they go first; closing the library destroys the faces still
    // in it and would leave these handles dangling.
    for (auto& [name, face] : faces_) FT_Done_Face(face);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }
  Recipe(const Recipe&) = delete;
  Recipe& operator=(const Recipe&) = delete;

  void Read(const std::string& text, const std::string& file, int depth);
  DrawnPicture Run();

 private:
  [[noreturn]] void Fail(const Line& line, const std::string& why) const {
    throw ToolFailure(line.file + ":" + std::to_string(line.number) + ": " + why);
  }
  void Need(const Line& line, std::size_t least, std::size_t most) const;
  std::int64_t Number(const Line& line, std::size_t index) const;
  std::int64_t Evaluate(const Line& line, const std::string& text) const;
  BYTE Colour(const Line& line, std::size_t index) const;
  std::string Interpolate(const Line& line, const std::string& text) const;
  void CheckName(const Line& line, const std::string& name) const;
  bool NeedCanvas(const Line& line) const;

  void Execute(const Line& line);
  void Put(LONG x, LONG y, BYTE c);
  void Rect(LONG x, LONG y, LONG w, LONG h, BYTE c);
  void DrawLine(LONG x0, LONG y0, LONG x1, LONG y1, BYTE c);
  void Ellipse(LONG x, LONG y, LONG w, LONG h, BYTE c, bool filled);
  void Polygon(const std::vector<std::pair<LONG, LONG>>& points, BYTE c);
  void Text(const Line& line);
  FT_Face Face(const Line& line, const std::string& name, int px);

  // Held by reference, so the caller's sources must outlive the Recipe.
  const RecipeSources& sources_;
  std::string name_;
  std::vector<Line> lines_;
  DrawnPicture picture_;
  bool sized_ = false;
  // Values stay within kMaxMagnitude: they come from Number, or from a loop counting up to a bound
  // that Number gave.
  std::map<std::string, std::int64_t> variables_;
  // Holds palette indices, not colours, so a later colour line for the same index changes how
  // pixels drawn under the name look.
  std::map<std::string, BYTE> colours_;
  FT_Library library_ = nullptr;
  std::map<std::string, FT_Face> faces_;
};

void Recipe::Read(const std::string& text, const std::string& file, int depth) {
  std::size_t start = 0;
  int number = 0;
  // With <= the piece after the last line feed is read too, so a text without a final line feed
  // loses nothing; an empty last piece has no words and is dropped.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    Line line;
    line.file = file;
    line.number = ++number;
    std::string why;
    // Without a NUL the search gives npos, which is not below end; a NUL on a later line lies past
    // end and is reported when that line is reached.
    if (text.find('\0', start) < end) Fail(line, "a NUL byte");
    if (!SplitLine(text.substr(start, end - start), line, why)) Fail(line, why);
    start = end + 1;
    if (line.words.empty()) continue;
    // From here on words[0] is known to be a bare, non-empty word, which the command comparisons
    // and Need rely on.
    if (line.quoted[0]) Fail(line, "a command is a word, not a text");
    if (line.words[0] == "include") {
      Need(line, 2, 2);
      if (depth >= kMaxIncludeDepth) Fail(line, "includes nested too deep");
      if (!sources_.read) Fail(line, "no includes here");
      // The included lines land in lines_ at this point, once, even if the include stands between
      // for and end. The depth limit also stops a recipe that includes itself: the outer text has
      // depth 0, and a text at depth 8 may include nothing further.
      Read(sources_.read(file, line.words[1]), line.words[1], depth + 1);
      continue;
    }
    lines_.push_back(std::move(line));
  }
}

// The bounds count the command word itself, so the message takes one off: Need(line, 3, 3) for
// size reports "size takes 2 words".
void Recipe::Need(const Line& line, std::size_t least, std::size_t most) const {
  const std::size_t n = line.words.size();
  if (n < least || n > most) {
    Fail(line, line.words[0] + " takes " +
                   (least == most ? std::to_string(least - 1) : std::to_string(least - 1) + " to " + std::to_string(most - 1)) +
                   " words");
  }
}

// A small recursive-descent reader of the whole-number expressions.
class Expression {
 public:
  Expression(const std::string& text, const std::map<std::string, std::int64_t>& variables, std::int64_t width,
             std::int64_t height)
      : text_(text), variables_(variables), width_(width), height_(height) {}
  // Precedence comes from the call chain: Sum asks Product for its operands and Product asks
  // Factor, all advancing at_. For 2+3*4 Sum holds 2, Product returns 12, and the result is 14.
  // The readers throw std::string on bad input, which is turned into why here.
  std::optional<std::int64_t> Value(std::string& why) {
    try {
      const std::int64_t v = Sum();
      // Sum stops at the first character it cannot use, so 2)3 would pass as 2 without this check.
      if (at_ != text_.size()) throw "unexpected '" + tools::ShownWord(std::string_view(&text_[at_], 1)) + "'";
      return v;
    } catch (const std::string& e) {
      why = e + " in \"" + tools::ShownWord(text_) + "\"";
      return std::nullopt;
    }
  }

 private:
  static std::int64_t Checked(std::int64_t v) {
    // Applied after each operation and each digit, so the operands of the next one are bounded;
    // the largest product, 10^18, fits 64 bits.
    if (v > kMaxMagnitude || v < -kMaxMagnitude) throw std::string("a number too large");
    return v;
  }
  std::int64_t Sum() {
    std::int64_t v = Product();
    // The loop groups from the left: 10-3-2 becomes 7, then 5.
    while (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) {
      const char op = text_[at_++];
      const std::int64_t r = Product();
      v = Checked(op == '+' ? v + r : v - r);
    }
    return v;
  }
  std::int64_t Product() {
    std::int64_t v = Factor();
    while (at_ < text_.size() && (text_[at_] == '*' || text_[at_] == '/' || text_[at_] == '%')) {
      const char op = text_[at_++];
      const std::int64_t r = Factor();
      if (op != '*' && r == 0) throw std::string("a division by zero");
      // The remainder takes the sign of the left operand, so -7%3 is -1.
      v = Checked(op == '*' ? v * r : op == '/' ? v / r : v % r);
    }
    return v;
  }
  std::int64_t Factor() {
    // Counts the Factor calls open at once, which parentheses and minus signs nest, and so bounds
    // the recursion. A throw leaves the count raised, but Evaluate makes a new Expression for each
    // text.
    if (++depth_ > 64) throw std::string("an expression nested too deep");
    std::int64_t v = 0;
    if (at_ >= text_.size()) throw std::string("a number missing");
    const char c = text_[at_];
    if (c == '-') {
      ++at_;
      // The minus takes a single factor, so -2*3 is (-2)*3 and 2--3 is 5. There is no matching
      // case for a leading plus, which is refused.
      v = -Factor();
    } else if (c == '(') {
      ++at_;
      v = Sum();
      if (at_ >= text_.size() || text_[at_] != ')') throw std::string("a ')' missing");
      ++at_;
    } else if (c >= '0' && c <= '9') {
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
        v = Checked(v * 10 + (text_[at_++] - '0'));
      }
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::string name;
      while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_')) {
        name += text_[at_++];
      }
      // Looked up before the variables, which is why CheckName refuses these two names. Until a
      // size line has run both are 0.
      if (name == "width") {
        v = width_;
      } else if (name == "height") {
        v = height_;
      } else {
        auto it = variables_.find(name);
        if (it == variables_.end()) throw "unknown name " + tools::ShownWord(name);
        v = it->second;
      }
    } else {
      throw "unexpected '" + tools::ShownWord(std::string_view(&c, 1)) + "'";
    }
    --depth_;
    return v;
  }

  const std::string& text_;
  const std::map<std::string, std::int64_t>& variables_;
  std::int64_t width_, height_;
  std::size_t at_ = 0;
  int depth_ = 0;
};

std::int64_t Recipe::Evaluate(const Line& line, const std::string& text) const {
  std::string why;
  Expression e(text, variables_, picture_.width, picture_.height);
  const std::optional<std::int64_t> v = e.Value(why);
  if (!v) Fail(line, why);
  return *v;
}

std::int64_t Recipe::Number(const Line& line, std::size_t index) const {
  if (line.quoted[index]) Fail(line, "a number expected, not a text");
  return Evaluate(line, line.words[index]);
}

BYTE Recipe::Colour(const Line& line, std::size_t index) const {
  if (!line.quoted[index]) {
    // Colour names win over variables of the same name. A bare word that is no colour name goes on
    // to Number, so a variable or an expression such as step+1 can give the index; a quoted word
    // is refused there.
    auto it = colours_.find(line.words[index]);
    if (it != colours_.end()) return it->second;
  }
  const std::int64_t v = Number(line, index);
  if (v < 0 || v > 255) Fail(line, "a colour index outside 0 to 255: " + std::to_string(v));
  return static_cast<BYTE>(v);
}

void Recipe::CheckName(const Line& line, const std::string& name) const {
  const bool ok = !name.empty() && (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_') &&
                  std::all_of(name.begin(), name.end(),
                              [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
  if (!ok || name == "width" || name == "height") Fail(line, "not a name: " + tools::ShownWord(name));
}

std::string Recipe::Interpolate(const Line& line, const std::string& text) const {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Nothing escapes a '{' here, but "{chr 123}" yields one, because the output is not scanned
    // again. A '}' without a '{' before it is copied as it is.
    if (text[i] != '{') {
      out += text[i];
      continue;
    }
    const std::size_t close = text.find('}', i);
    if (close == std::string::npos) Fail(line, "a '{' without its '}'");
    std::string inner = text.substr(i + 1, close - i - 1);
    i = close;
    if (inner.rfind("chr ", 0) == 0) {
      const std::int64_t code = Evaluate(line, inner.substr(4));
      // Control characters are refused, so a line feed cannot enter a text this way.
      if (code < 32 || code > 0x10FFFF) Fail(line, "no character " + std::to_string(code));
      const auto c = static_cast<std::uint32_t>(code);
      // Encodes the code as UTF-8, which Text decodes again. Code 233 is below 0x800 and gives
      // 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
    } else {
      out += std::to_string(Evaluate(line, inner));
    }
  }
  return out;
}

// Throws instead of returning false, so callers can ignore the result.
bool Recipe::NeedCanvas(const Line& line) const {
  if (!sized_) Fail(line, line.words[0] + " before size");
  return true;
}

void Recipe::Put(LONG x, LONG y, BYTE c) {
  // Shapes may reach past the canvas; pixels outside are dropped here, which also keeps the index
  // inside the vector. DrawLine and Text depend on this, as they do not clip.
  if (x < 0 || y < 0 || x >= picture_.width || y >= picture_.height) return;
  picture_.pixels[std::size_t(y) * std::size_t(picture_.width) + std::size_t(x)] = c;
}

void Recipe::Rect(LONG x, LONG y, LONG w, LONG h, BYTE c) {
  // Clipping before the loops keeps the work within the canvas size however large the rectangle
  // is. A zero or negative w or h leaves an empty range.
  const LONG x0 = std::max<LONG>(x, 0), y0 = std::max<LONG>(y, 0);
  const LONG x1 = std::min<LONG>(x + w, picture_.width), y1 = std::min<LONG>(y + h, picture_.height);
  for (LONG yy = y0; yy < y1; ++yy) {
    for (LONG xx = x0; xx < x1; ++xx) Put(xx, yy, c);
  }
}

void Recipe::DrawLine(LONG x0, LONG y0, LONG x1, LONG y1, BYTE c) {
  // Bresenham's method with dy kept negative, so one error value serves all directions. From (0,0)
  // to (3,1) err starts at 3 - 1 = 2; the second step moves both x and y, and the pixels are
  // (0,0), (1,0), (2,1) and (3,1).
  const LONG dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const LONG sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  LONG err = dx + dy;
  for (;;) {
    Put(x0, y0, c);
    if (x0 == x1 && y0 == y1) return;
    const LONG e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// Pixels whose centres lie inside the ellipse that the rectangle bounds; the outline is the
// inside pixels with a 4-neighbour outside.
void Recipe::Ellipse(LONG x, LONG y, LONG w, LONG h, BYTE c, bool filled) {
  if (w <= 0 || h <= 0) return;
  const double cx = x + w / 2.0, cy = y + h / 2.0, rx = w / 2.0, ry = h / 2.0;
  auto inside = [&](LONG px, LONG py) {
    if (px < x || py < y || px >= x + w || py >= y + h) return false;
    // Measures from the pixel's centre in units of the radii. In a 4 by 4 ellipse the corner gives
    // 0.75² + 0.75² = 1.125 and stays out, while its neighbour gives 0.25² + 0.75² = 0.625 and is
    // in.
    const double nx = (px + 0.5 - cx) / rx, ny = (py + 0.5 - cy) / ry;
    return nx * nx + ny * ny <= 1.0;
  };
  const LONG y0 = std::max<LONG>(y, 0), y1 = std::min<LONG>(y + h, picture_.height);
  const LONG x0 = std::max<LONG>(x, 0), x1 = std::min<LONG>(x + w, picture_.width);
  for (LONG py = y0; py < y1; ++py) {
    for (LONG px = x0; px < x1; ++px) {
      if (!inside(px, py)) continue;
      // The neighbours are tested against the shape, not the canvas, so a ring cut off by the
      // canvas edge gets no false outline along that edge.
      if (filled || !inside(px - 1, py) || !inside(px + 1, py) || !inside(px, py - 1) || !inside(px, py + 1)) {
        Put(px, py, c);
      }
    }
  }
}

// Scan conversion row by row: collect where the edges cross the row, sort the crossings, fill
// between pairs. The first point is read unchecked, so the list must not be empty; Execute passes
// at least three.
void Recipe::Polygon(const std::vector<std::pair<LONG, LONG>>& points, BYTE c) {
  LONG top = points[0].second, bottom = points[0].second;
  for (const auto& p : points) {
    top = std::min(top, p.second);
    bottom = std::max(bottom, p.second);
  }
  top = std::max<LONG>(top, 0);
  bottom = std::min<LONG>(bottom, picture_.height - 1);
  std::vector<double> crossings;
  for (LONG y = top; y <= bottom; ++y) {
    // Corners have whole coordinates, so a row's centre line at y + 0.5 never runs through one.
    const double sy = y + 0.5;
    crossings.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
      const auto& a = points[i];
      const auto& b = points[(i + 1) % points.size()];
      // An edge counts if its ends lie on different sides of the centre line. Horizontal edges
      // drop out, which keeps the division below off zero, and a closed outline gives an even
      // number of crossings.
      if ((a.second <= sy) == (b.second <= sy)) continue;
      crossings.push_back(a.first + (sy - a.second) * (b.first - a.first) / double(b.second - a.second));
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // Rounding selects the pixels whose centres lie between the crossings. For corners (0,0),
      // (4,0), (0,4) row 0 crosses at 0 and 3.5, which fills x 0 to 3; row 3 crosses at 0 and 0.5,
      // which fills x 0.
      const LONG from = std::max<LONG>(LONG(crossings[i] + 0.5), 0);
      const LONG to = std::min<LONG>(LONG(crossings[i + 1] + 0.5), picture_.width);
      for (LONG x = from; x < to; ++x) Put(x, y, c);
    }
  }
}

// Opens FreeType and each font on first use and keeps them for later text lines. The returned face
// stays owned by faces_.
FT_Face Recipe::Face(const Line& line, const std::string& name, int px) {
  auto it = faces_.find(name);
  if (it == faces_.end()) {
    auto path = sources_.fonts.find(name);
    if (path == sources_.fonts.end()) Fail(line, "no font named " + tools::ShownWord(name));
    if (library_ == nullptr && FT_Init_FreeType(&library_) != 0) Fail(line, "FreeType could not start");
    FT_Face face = nullptr;
    if (FT_New_Face(library_, path->second.c_str(), 0, &face) != 0) Fail(line, "cannot read the font " + path->second);
    it = faces_.emplace(name, face).first;
  }
  // Set on each call, because lines using the same font share one face and may ask for different
  // sizes.
  if (FT_Set_Pixel_Sizes(it->second, 0, FT_UInt(px)) != 0) Fail(line, "the font has no size " + std::to_string(px));
  return it->second;
}

// The code points of UTF-8 text; false for a broken sequence.
bool DecodeUtf8(const std::string& text, std::vector<std::uint32_t>& out) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The leading bits of the first byte tell how many bytes follow. C3 starts with 110, so one
    // follows; its low bits 3, shifted by 6 and joined with 0x29 from A9, give 233.
    const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0) return false;
    std::uint32_t c = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
    for (int k = 1; k <= extra; ++k) {
      if (i + std::size_t(k) >= text.size()) return false;
      const auto n = static_cast<unsigned char>(text[i + std::size_t(k)]);
      if ((n & 0xC0) != 0x80) return false;
      c = (c << 6) | (n & 0x3F);
    }
    out.push_back(c);
    i += std::size_t(extra) + 1;
  }
  return true;
}

void Recipe::Text(const Line& line) {
  Need(line, 7, 9);
  if (!line.quoted[6]) Fail(line, "the text goes in double quotes");
  const LONG x = LONG(Number(line, 1)), y = LONG(Number(line, 2));
  const std::int64_t px = Number(line, 4);
  if (px < kMinTextPx || px > kMaxTextPx) Fail(line, "a text size outside 4 to 256 pixels");
  const BYTE ink = Colour(line, 5);
  std::vector<std::uint32_t> codes;
  if (!DecodeUtf8(Interpolate(line, line.words[6]), codes)) Fail(line, "the text is not UTF-8");
  if (codes.size() > kMaxTextCharacters) Fail(line, "a text of more than 1000 characters");
  std::string align = "left";
  LONG box = 0;
  if (line.words.size() > 7) {
    // The first Need lets eight words through; this one refuses an alignment without its width.
    Need(line, 9, 9);
    align = line.words[7];
    if (align != "left" && align != "centre" && align != "right") Fail(line, "align is left, centre or right");
    box = LONG(Number(line, 8));
  }
  FT_Face face = Face(line, line.words[3], int(px));
  // Lay the line out first (kerning included), then place it in its box.
  struct Placed {
    FT_UInt glyph;
    LONG pen;
  };
  std::vector<Placed> placed;
  LONG pen = 0;
  FT_UInt previous = 0;
  for (std::uint32_t c : codes) {
    if (c == '\n') Fail(line, "one line of text a command");
    const FT_UInt glyph = FT_Get_Char_Index(face, c);
    if (glyph == 0) Fail(line, "the font has no character " + std::to_string(c));
    // Glyph 0 means a missing character and is refused above, so a previous of 0 marks the start
    // of the line, where there is nothing to kern against.
    if (previous != 0 && FT_HAS_KERNING(face)) {
      FT_Vector k;
      // FreeType gives these distances in 64ths of a pixel; the shift leaves whole pixels.
      if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &k) == 0) pen += LONG(k.x >> 6);
    }
    // Loaded for the same monochrome target as the rendering below, so the advances measured here
    // belong to the shapes drawn there.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) Fail(line, "a glyph would not load");
    placed.push_back({glyph, pen});
    pen += LONG(face->glyph->advance.x >> 6);
    previous = glyph;
  }
  LONG left = x;
  // After the loop pen is the width of the whole line. With x 10, a box of 100 and a width of 40,
  // centre starts at 10 + 30 = 40 and right at 70.
  if (align == "centre") left = x + (box - pen) / 2;
  if (align == "right") left = x + box - pen;
  const LONG baseline = y + LONG(face->size->metrics.ascender >> 6);
  for (const Placed& p : placed) {
    // A face has one glyph slot, which each load overwrites, so the layout keeps glyph numbers and
    // loads each glyph again to draw it.
    if (FT_Load_Glyph(face, p.glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) Fail(line, "a glyph would not render");
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // A blank has no rows and passes, whatever its mode. The bit test below holds for one-bit
    // bitmaps alone.
    if (bitmap.rows > 0 && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) Fail(line, "the font did not render in one colour");
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const unsigned char* bits = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
      for (unsigned col = 0; col < bitmap.width; ++col) {
        // Eight pixels share a byte with the leftmost in the high bit: column 10 is mask 0x20 of
        // byte 1.
        if ((bits[col / 8] & (0x80 >> (col % 8))) == 0) continue;
        // bitmap_top counts upwards from the baseline while rows count downwards, hence the
        // subtraction.
        Put(left + p.pen + slot->bitmap_left + LONG(col), baseline - slot->bitmap_top + LONG(row), ink);
      }
    }
  }
}

// Runs one line other than for and end, which Run handles itself. Arguments are evaluated afresh
// on each call, so a line inside a loop sees the current variables.
void Recipe::Execute(const Line& line) {
  const std::string& c = line.words[0];
  if (c == "size") {
    Need(line, 3, 3);
    // A second size would clear what has been drawn and change width and height under variables
    // already computed from them.
    if (sized_) Fail(line, "the size is given once");
    const std::int64_t w = Number(line, 1), h = Number(line, 2);
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) Fail(line, "a size outside 1 to 2048 pixels");
    picture_.width = LONG(w);
    picture_.height = LONG(h);
    picture_.pixels.assign(std::size_t(w * h), 0);
    sized_ = true;
  } else if (c == "colour") {
    Need(line, 5, 5);
    const std::int64_t index = Number(line, 1);
    if (index < 0 || index > 255) Fail(line, "a palette entry outside 0 to 255");
    std::int64_t rgb[3];
    for (int k = 0; k < 3; ++k) {
      rgb[k] = Number(line, std::size_t(k) + 2);
      if (rgb[k] < 0 || rgb[k] > 255) Fail(line, "a colour part outside 0 to 255");
    }
    // Written once all three parts have passed their checks. No canvas is needed, so palette lines
    // may come before size.
    picture_.palette[std::size_t(index)] = XPcxRgb{BYTE(rgb[0]), BYTE(rgb[1]), BYTE(rgb[2])};
  } else if (c == "name") {
    Need(line, 3, 3);
    CheckName(line, line.words[1]);
    colours_[line.words[1]] = Colour(line, 2);
  } else if (c == "let") {
    Need(line, 3, 3);
    CheckName(line, line.words[1]);
    variables_[line.words[1]] = Number(line, 2);
  } else if (c == "fill") {
    Need(line, 2, 2);
    NeedCanvas(line);
    std::fill(picture_.pixels.begin(), picture_.pixels.end(), Colour(line, 1));
  } else if (c == "rect" || c == "frame") {
    Need(line, 6, 6);
    NeedCanvas(line);
    const LONG x = LONG(Number(line, 1)), y = LONG(Number(line, 2)), w = LONG(Number(line, 3)), h = LONG(Number(line, 4));
    const BYTE colour = Colour(line, 5);
    if (c == "rect") {
      Rect(x, y, w, h, colour);
    } else if (w > 0 && h > 0) {
      Rect(x, y, w, 1, colour);
      Rect(x, y + h - 1, w, 1, colour);
      Rect(x, y, 1, h, colour);
      Rect(x + w - 1, y, 1, h, colour);
    }
  } else if (c == "bevel") {
    Need(line, 7, 7);
    NeedCanvas(line);
    const LONG x = LONG(Number(line, 1)), y = LONG(Number(line, 2)), w = LONG(Number(line, 3)), h = LONG(Number(line, 4));
    const BYTE light = Colour(line, 5), dark = Colour(line, 6);
    if (w > 0 && h > 0) {
      Rect(x, y, w, 1, light);
      Rect(x, y, 1, h, light);
      // Drawn after the light edges, so the bottom left and top right corners end up dark.
      Rect(x, y + h - 1, w, 1, dark);
      Rect(x + w - 1, y, 1, h, dark);
    }
  } else if (c == "line") {
    Need(line, 6, 6);
    NeedCanvas(line);
    // DrawLine walks each step, even off the canvas, so bounding the coordinates to 8192 either
    // way bounds its running time.
    auto clampCoord = [](std::int64_t v) { return LONG(std::clamp<std::int64_t>(v, -4 * kMaxSide, 4 * kMaxSide)); };
    DrawLine(clampCoord(Number(line, 1)), clampCoord(Number(line, 2)), clampCoord(Number(line, 3)),
             clampCoord(Number(line, 4)), Colour(line, 5));
  } else if (c == "ellipse" || c == "ring") {
    Need(line, 6, 6);
    NeedCanvas(line);
    const std::int64_t w = Number(line, 3), h = Number(line, 4);
    if (w > 4 * kMaxSide || h > 4 * kMaxSide) Fail(line, "an ellipse too large");
    Ellipse(LONG(Number(line, 1)), LONG(Number(line, 2)), LONG(w), LONG(h), Colour(line, 5), c == "ellipse");
  } else if (c == "polygon") {
    NeedCanvas(line);
    // The command and the colour make two words and each point adds two, so the count is even and
    // three points make 8.
    if (line.words.size() < 8 || line.words.size() % 2 != 0) Fail(line, "polygon takes a colour and three points or more");
    if ((line.words.size() - 2) / 2 > kMaxPolygonPoints) Fail(line, "a polygon of more than 512 points");
    const BYTE colour = Colour(line, 1);
    std::vector<std::pair<LONG, LONG>> points;
    for (std::size_t k = 2; k + 1 < line.words.size(); k += 2) {
      const std::int64_t px = Number(line, k), py = Number(line, k + 1);
      if (std::abs(px) > 4 * kMaxSide || std::abs(py) > 4 * kMaxSide) Fail(line, "a point far outside the canvas");
      points.emplace_back(LONG(px), LONG(py));
    }
    Polygon(points, colour);
  } else if (c == "gradient") {
    Need(line, 7, 8);
    NeedCanvas(line);
    const LONG x = LONG(Number(line, 1)), y = LONG(Number(line, 2)), w = LONG(Number(line, 3)), h = LONG(Number(line, 4));
    const int c0 = Colour(line, 5), c1 = Colour(line, 6);
    bool across = false;
    if (line.words.size() == 8) {
      if (line.words[7] != "across") Fail(line, "gradient ends with \"across\" or nothing");
      across = true;
    }
    const LONG n = across ? w : h;
    for (LONG k = 0; k < n; ++k) {
      // Adding n - 1 before dividing by 2 * (n - 1) rounds to the nearest index: 0 to 10 over 5
      // rows gives 0, 3, 5, 8, 10. The 64-bit product is needed because k may be large, and n of 1
      // would divide by zero.
      const int index = n <= 1 ? c0 : c0 + int((std::int64_t(c1 - c0) * k * 2 + (n - 1)) / (2 * (n - 1)));
      if (across) Rect(x + k, y, 1, h, BYTE(index));
      else Rect(x, y + k, w, 1, BYTE(index));
    }
  } else if (c == "replace") {
    if (line.words.size() != 3 && line.words.size() != 7) Fail(line, "replace takes two colours and a rectangle or none");
    NeedCanvas(line);
    const BYTE from = Colour(line, 1), to = Colour(line, 2);
    LONG x = 0, y = 0, w = picture_.width, h = picture_.height;
    if (line.words.size() == 7) {
      x = LONG(Number(line, 3));
      y = LONG(Number(line, 4));
      w = LONG(Number(line, 5));
      h = LONG(Number(line, 6));
    }
    for (LONG yy = std::max<LONG>(y, 0); yy < std::min<LONG>(y + h, picture_.height); ++yy) {
      for (LONG xx = std::max<LONG>(x, 0); xx < std::min<LONG>(x + w, picture_.width); ++xx) {
        // Written without Put, so the loop bounds must stay clipped to the canvas.
        BYTE& p = picture_.pixels[std::size_t(yy) * std::size_t(picture_.width) + std::size_t(xx)];
        if (p == from) p = to;
      }
    }
  } else if (c == "text") {
    NeedCanvas(line);
    Text(line);
  } else {
    Fail(line, "unknown command " + tools::ShownWord(c));
  }
}

DrawnPicture Recipe::Run() {
  // Match each loop with its end first.
  std::vector<std::size_t> ends(lines_.size(), 0);
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].words[0] == "for") {
      Need(lines_[i], 4, 4);
      CheckName(lines_[i], lines_[i].words[1]);
      open.push_back(i);
    } else if (lines_[i].words[0] == "end") {
      Need(lines_[i], 1, 1);
      if (open.empty()) Fail(lines_[i], "end without for");
      // Lets a loop that runs zero times jump straight past its body. The innermost open for takes
      // the end, so loops nest.
      ends[open.back()] = i;
      ends[i] = open.back();
      open.pop_back();
    }
  }
  if (!open.empty()) Fail(lines_[open.back()], "for without end");
  struct Loop {
    std::size_t start;
    std::int64_t last;
  };
  std::vector<Loop> loops;
  long steps = 0;
  for (std::size_t pc = 0; pc < lines_.size(); ++pc) {
    const Line& line = lines_[pc];
    // Counts lines as they run, including for and end: a loop from 0 to 18 around one line costs 1
    // + 19 * 2 = 39 steps.
    if (++steps > kMaxSteps) Fail(line, "the recipe runs too long");
    if (line.words[0] == "for") {
      const std::int64_t from = Number(line, 2), to = Number(line, 3);
      if (from > to) {
        // The ++pc of the loop header then moves past the end line.
        pc = ends[pc];
        continue;
      }
      // The for line itself runs once, so both bounds are fixed before the body can change
      // variables they use.
      variables_[line.words[1]] = from;
      loops.push_back({pc, to});
    } else if (line.words[0] == "end") {
      Loop& loop = loops.back();
      std::int64_t& v = variables_[lines_[loop.start].words[1]];
      // Works on the live variable, so a let on it in the body changes the count. After the loop
      // the variable keeps its final value.
      if (v < loop.last) {
        ++v;
        // The following ++pc lands on the first line of the body, not on the for.
        pc = loop.start;
      } else {
        loops.pop_back();
      }
    } else {
      Execute(line);
    }
  }
  if (!sized_) throw ToolFailure(name_ + ": the recipe gives no size");
  // A member is not moved by a plain return, so the move is written out to spare copying the
  // pixels.
  return std::move(picture_);
}

}  // namespace

DrawnPicture DrawRecipe(const std::string& text, const std::string& name, const RecipeSources& sources) {
  Recipe recipe(sources, name);
  recipe.Read(text, name, 0);
  return recipe.Run();
}

}  // namespace pictool
