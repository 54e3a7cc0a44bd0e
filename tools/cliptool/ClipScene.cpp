/*
 * Draws simple animated scenes, described in text, into frames of one palette index per byte.
 * ParseScene turns the text into a Scene once; RenderFrame then draws a given frame of it into a
 * new buffer, independent of other frames. Shapes are painted in the order of their lines, so
 * later ones cover earlier ones. The meaning of a shape's numbers depends on its kind, and the
 * parser makes sure that enough of them are there, because the drawing code indexes them without a
 * check.
 */
#include "tools/cliptool/ClipScene.h"

#include "tools/common/ToolFiles.h"
#include "tools/common/ToolWords.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <sstream>

namespace cliptool {
namespace {

// At this limit a frame takes 2048 * 2048 = 4194304 bytes.
constexpr int kMaxSide = 2048;
constexpr int kMaxFrames = 10000;

[[noreturn]] void Fail(int line, const std::string& what) {
  throw tools::ToolFailure("scene line " + std::to_string(line) + ": " + what);
}

// Holding scene numbers to 100000 either way keeps sums such as position plus offset plus size far
// inside an int.
int Number(std::istringstream& in, int line, const char* what) {
  long long v = 0;
  if (!(in >> v) || v < -100000 || v > 100000) Fail(line, std::string("expected ") + what);
  return int(v);
}

// Splits a line into words, with a quoted text as one word. Spaces and '#' inside the quotes are
// plain characters; there is no escape, so the next quote ends the text.
std::vector<std::string> Words(const std::string& text, int line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r') {
      ++i;
      continue;
    }
    if (text[i] == '#') break;
    if (text[i] == '"') {
      const std::size_t end = text.find('"', i + 1);
      if (end == std::string::npos) Fail(line, "a text without its closing quote");
      // Both quotes stay on the word, which lets ParseScene tell a text from a bare word.
      words.push_back(text.substr(i, end - i + 1));
      i = end + 1;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r') ++end;
    words.push_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

int ToInt(const std::string& w, int line, const char* what) {
  std::istringstream in(w);
  return Number(in, line, what);
}

// The shape's place at frame n: its offset along the move.
void Offset(const SceneShape& s, int n, int last, int& ox, int& oy) {
  // A negative last means the shape stays until the end of the scene, so its move is spread over
  // the frames up to there.
  const int end = s.last < 0 ? last : s.last;
  const int span = end - s.first;
  // Runs from 0 at the first frame to 1 at the last: with frames 10-20 and a move of 50, frame 13
  // gives t = 0.3 and an offset of 15. A shape shown in a single frame has span 0 and stays in
  // place, without a division by zero.
  const double t = span > 0 ? double(n - s.first) / span : 0.0;
  ox = int(std::lround(s.dx * t));
  oy = int(std::lround(s.dy * t));
}

struct Canvas {
  int w, h;
  // A reference to the caller's buffer, which must outlive the Canvas.
  std::vector<BYTE>& px;
  void Set(int x, int y, BYTE c) {
    // Pixels off the canvas are dropped, so text and shapes may hang over its edges. Rows follow
    // one another from the top, w bytes each.
    if (x >= 0 && y >= 0 && x < w && y < h) px[std::size_t(y) * w + x] = c;
  }
};

// Fills row by row: it finds where the edges cross the middle of a pixel row, sorts the crossings
// and paints between each pair. Where the outline overlaps itself, an area crossed twice stays
// unpainted.
void FillPolygon(Canvas& c, const std::vector<std::pair<double, double>>& pts, BYTE colour) {
  if (pts.size() < 3) return;
  double top = pts[0].second, bottom = pts[0].second;
  for (const auto& p : pts) {
    top = std::min(top, p.second);
    bottom = std::max(bottom, p.second);
  }
  // Clamped to the canvas, so a huge polygon costs no more rows than the canvas has.
  for (int y = std::max(0, int(std::floor(top))); y <= std::min(c.h - 1, int(std::ceil(bottom))); ++y) {
    const double sy = y + 0.5;
    std::vector<double> xs;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const auto& a = pts[i];
      const auto& b = pts[(i + 1) % pts.size()];
      // Each edge includes its upper end and leaves out its lower one. A corner shared by two
      // edges is then not counted double along the outline, level edges drop out, and the division
      // below never has a zero divisor.
      if ((a.second <= sy && b.second > sy) || (b.second <= sy && a.second > sy)) {
        // The edge from 0,0 to 10,20 meets sy = 4.5 at x = 2.25.
        xs.push_back(a.first + (sy - a.second) * (b.first - a.first) / (b.second - a.second));
      }
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
      // Takes the pixels whose centres lie between the crossings. From 2.25 to 5.5 this gives from
      // = 2 and to = 5, so pixels 2, 3 and 4 are set; polygons that share an edge don't both paint
      // its pixels.
      const int from = std::max(0, int(std::ceil(xs[i] - 0.5)));
      const int to = std::min(c.w, int(std::ceil(xs[i + 1] - 0.5)));
      for (int x = from; x < to; ++x) c.Set(x, y, colour);
    }
  }
}

void DrawText(Canvas& c, const SceneShape& s, int ox, int oy, const std::string& fontPath) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib)) throw tools::ToolFailure("FreeType cannot start");
  FT_Face face = nullptr;
  if (FT_New_Face(lib, fontPath.c_str(), 0, &face)) {
    // Nothing else releases the library, so it has to be closed before the throw.
    FT_Done_FreeType(lib);
    throw tools::ToolFailure("cannot read the font " + fontPath);
  }
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(s.textSize));
  // Measure, then draw centred on the x with the baseline at the y.
  int width = 0;
  // As unsigned char, a byte above 127 stays a positive character code.
  for (unsigned char ch : s.text) {
    // FreeType gives advances in 64ths of a pixel, so 640 means 10 pixels. A character that fails
    // to load adds no width, and the drawing loop skips it too.
    if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT) == 0) width += int(face->glyph->advance.x >> 6);
  }
  // With x = 100 and a width of 30 the pen starts at 85.
  int pen = s.numbers[0] + ox - width / 2;
  const int base = s.numbers[1] + oy;
  for (unsigned char ch : s.text) {
    // Asks for one bit per pixel: the canvas holds palette indices, which can't be blended into
    // softer edges.
    if (FT_Load_Char(face, ch, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)) continue;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    for (unsigned y = 0; y < bm.rows; ++y) {
      for (unsigned x = 0; x < bm.width; ++x) {
        // Eight pixels share a byte, the leftmost in the highest bit, and pitch is the step from
        // row to row. Pixel 10 is in byte 1 under the mask 0x80 >> 2 = 0x20.
        const unsigned char byte = bm.buffer[std::ptrdiff_t(y) * bm.pitch + (x >> 3)];
        // bitmap_top counts upwards from the baseline while y grows downwards, hence the
        // subtraction.
        if (byte & (0x80 >> (x & 7))) c.Set(pen + g->bitmap_left + int(x), base - g->bitmap_top + int(y), s.colour);
      }
    }
    pen += int(g->advance.x >> 6);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

}  // namespace

// The canvas line is required but may stand anywhere; when a canvas, palette or sound line is
// repeated, the later one replaces the earlier. Other commands each add one shape.
Scene ParseScene(const std::string& text) {
  Scene scene;
  std::istringstream lines(text);
  std::string raw;
  int line = 0;
  bool canvas = false;
  while (std::getline(lines, raw)) {
    ++line;
    std::vector<std::string> w = Words(raw, line);
    if (w.empty()) continue;
    const std::string& kind = w[0];
    if (kind == "canvas") {
      if (w.size() != 9 || w[3] != "frames" || w[5] != "ms" || w[7] != "background") {
        Fail(line, "expected: canvas W H frames N ms MS background INDEX");
      }
      scene.width = ToInt(w[1], line, "a width");
      scene.height = ToInt(w[2], line, "a height");
      scene.frames = ToInt(w[4], line, "a number of frames");
      const int ms = ToInt(w[6], line, "a duration");
      const int bg = ToInt(w[8], line, "a colour index");
      if (scene.width < 1 || scene.height < 1 || scene.width > kMaxSide || scene.height > kMaxSide) Fail(line, "a canvas of 1 to 2048 pixels a side");
      if (scene.frames < 1 || scene.frames > kMaxFrames) Fail(line, "1 to 10000 frames");
      if (ms < 1 || ms > 60000) Fail(line, "a frame lasts 1 to 60000 ms");
      if (bg < 0 || bg > 255) Fail(line, "a colour index is 0 to 255");
      // The ranges are checked above, so neither of these casts cuts a value.
      scene.frameMs = DWORD(ms);
      scene.background = BYTE(bg);
      canvas = true;
      continue;
    }
    if (kind == "palette" || kind == "sound") {
      if (w.size() != 2) Fail(line, "expected: " + kind + " FILE");
      (kind == "palette" ? scene.palette : scene.sound) = w[1];
      continue;
    }
    SceneShape s;
    // Kept so that RenderFrame can still name the line when a text has no font.
    s.line = line;
    // How many numbers follow the colour: four for a rect or an ellipse, three for a text (x,
    // baseline y, size). A polygon takes as many points as it finds.
    std::size_t need = 0;
    if (kind == "rect") {
      s.kind = SceneShape::Kind::Rect;
      need = 4;
    } else if (kind == "ellipse") {
      s.kind = SceneShape::Kind::Ellipse;
      need = 4;
    } else if (kind == "polygon") {
      s.kind = SceneShape::Kind::Polygon;
    } else if (kind == "text") {
      s.kind = SceneShape::Kind::Text;
      need = 3;
    } else {
      Fail(line, "unknown command '" + tools::ShownWord(kind) + "'");
    }
    if (w.size() < 2) Fail(line, "expected a colour index");
    const int colour = ToInt(w[1], line, "a colour index");
    if (colour < 0 || colour > 255) Fail(line, "a colour index is 0 to 255");
    s.colour = BYTE(colour);
    std::size_t i = 2;
    if (s.kind == SceneShape::Kind::Polygon) {
      // Points are recognised by their comma, so the first word without one, such as 'move', ends
      // the list.
      while (i < w.size() && w[i].find(',') != std::string::npos) {
        const std::size_t comma = w[i].find(',');
        s.numbers.push_back(ToInt(w[i].substr(0, comma), line, "a point"));
        s.numbers.push_back(ToInt(w[i].substr(comma + 1), line, "a point"));
        ++i;
      }
      if (s.numbers.size() < 6) Fail(line, "a polygon has at least three points X,Y");
    } else {
      for (std::size_t k = 0; k < need; ++k, ++i) {
        if (i >= w.size()) Fail(line, "too few numbers for " + kind);
        s.numbers.push_back(ToInt(w[i], line, "a number"));
      }
      if (s.kind == SceneShape::Kind::Text) {
        s.textSize = s.numbers[2];
        if (s.textSize < 4 || s.textSize > 256) Fail(line, "a text of 4 to 256 pixels");
        // Words hands over a quoted text with both quotes, so a word that starts with one also
        // ends with one. The text may be empty: '""' passes.
        if (i >= w.size() || w[i].size() < 2 || w[i].front() != '"') Fail(line, "expected a quoted text");
        s.text = w[i].substr(1, w[i].size() - 2);
        ++i;
      }
    }
    // The options may come in any order, and a repeated one replaces the earlier. A keyword with
    // too few words after it ends in the error branch.
    while (i < w.size()) {
      if (w[i] == "frames" && i + 1 < w.size()) {
        const std::size_t dash = w[i + 1].find('-');
        if (dash == std::string::npos) Fail(line, "expected frames FIRST-LAST");
        s.first = ToInt(w[i + 1].substr(0, dash), line, "a first frame");
        s.last = ToInt(w[i + 1].substr(dash + 1), line, "a last frame");
        // A range given here never has a negative last, which leaves negative values free to mean
        // 'until the end'.
        if (s.first < 0 || s.last < s.first) Fail(line, "frames FIRST-LAST with FIRST <= LAST");
        i += 2;
      } else if (w[i] == "move" && i + 2 < w.size()) {
        s.dx = ToInt(w[i + 1], line, "a move");
        s.dy = ToInt(w[i + 2], line, "a move");
        i += 3;
      } else {
        Fail(line, "unexpected '" + tools::ShownWord(w[i]) + "'");
      }
    }
    scene.shapes.push_back(std::move(s));
  }
  if (!canvas) throw tools::ToolFailure("the scene has no canvas line");
  return scene;
}

// Frames count from 0, and both ends of a shape's range are inclusive. Needs a Scene that
// ParseScene has checked.
std::vector<BYTE> RenderFrame(const Scene& scene, int n, const std::string& fontPath) {
  std::vector<BYTE> px(std::size_t(scene.width) * scene.height, scene.background);
  Canvas c{scene.width, scene.height, px};
  for (const SceneShape& s : scene.shapes) {
    if (n < s.first || (s.last >= 0 && n > s.last)) continue;
    int ox = 0, oy = 0;
    Offset(s, n, scene.frames - 1, ox, oy);
    const std::vector<int>& v = s.numbers;
    switch (s.kind) {
      case SceneShape::Kind::Rect:
        // The loops are cut to the canvas beforehand: a rect at x = -5 with width 10 visits only
        // columns 0 to 4.
        for (int y = std::max(0, v[1] + oy); y < std::min(scene.height, v[1] + oy + v[3]); ++y)
          for (int x = std::max(0, v[0] + ox); x < std::min(scene.width, v[0] + ox + v[2]); ++x) c.Set(x, y, s.colour);
        break;
      case SceneShape::Kind::Ellipse: {
        // The centre is the middle of a pixel, so a radius of 3 reaches three pixels to each side
        // and spans seven. Radii below 1 become 1, which keeps the divisions below valid.
        const double cx = v[0] + ox + 0.5, cy = v[1] + oy + 0.5, rx = std::max(1, v[2]), ry = std::max(1, v[3]);
        // Only the rows and columns on the canvas: a shape may be far larger than it.
        const int top = std::max(0, int(cy - ry) - 1), bottom = std::min(scene.height - 1, int(cy + ry) + 1);
        const int left = std::max(0, int(cx - rx) - 1), right = std::min(scene.width - 1, int(cx + rx) + 1);
        for (int y = top; y <= bottom; ++y)
          for (int x = left; x <= right; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) c.Set(x, y, s.colour);
          }
        break;
      }
      case SceneShape::Kind::Polygon: {
        std::vector<std::pair<double, double>> pts;
        for (std::size_t k = 0; k + 1 < v.size(); k += 2) pts.emplace_back(v[k] + ox, v[k + 1] + oy);
        FillPolygon(c, pts, s.colour);
        break;
      }
      case SceneShape::Kind::Text:
        // The font is asked for only when a text is drawn, so scenes without text need none.
        if (fontPath.empty()) Fail(s.line, "a text needs --font FILE");
        DrawText(c, s, ox, oy, fontPath);
        break;
    }
  }
  return px;
}

}  // namespace cliptool
