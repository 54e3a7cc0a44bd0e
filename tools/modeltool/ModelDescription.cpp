/*
 * Turns the lines of a text description into materials, textures, models and actions, all added to
 * the caller's ModelSet. Each line is split into words and handed to the method for its first
 * word, which changes the current model, transform or last action, so the order of lines matters:
 * materials before the shapes that use them, a model before its contents, an action before its
 * keys. Shapes become faces of untransformed corners, which one shared routine places, orients and
 * adds as polygons. Actions are completed only after the last line. Bad input throws a ToolFailure
 * naming the place.
 */
#include "tools/modeltool/ModelDescription.h"

#include "engine3d/maths/RFixedMath.h"
#include "engine3d/maths/RMatrix.h"
#include "engine3d/maths/RPoint.h"
#include "tools/common/ToolFiles.h"
#include "tools/common/ToolWords.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace modeltool {

using tools::ShownWord;

ToolTexture::ToolTexture(std::string_view name, LONG width, LONG height) {
  SetName(name);
  width_ = width;
  height_ = height;
}

// The limits are typed into this text, not taken from the constants: a change to kMaxUnits,
// kMaxFrames, RPolygon::kMaxVertices or the ranges passed to Integer needs the same change here.
const char kDescriptionHelp[] =
    "A description is a text of lines; words are separated by spaces or tabs, a word that begins\n"
    "with '#' starts a comment to the end of the line, and blank lines are skipped. Names are 1 to\n"
    "15 characters; lengths and coordinates are numbers of world units (-32767 to 32767, fractions\n"
    "allowed), angles degrees.\n"
    "\n"
    "  material NAME colour INDEX [smooth] [two-sided] [untiled] [texture FILE]\n"
    "      A material: INDEX (0 to 254) names a colour ramp of the program's palette (its low three\n"
    "      bits are the number of shades above the ramp's first colour; 255 is refused, as a file's\n"
    "      index 255 is read as the nearest colour). FILE is \"<id>.pcx\" or\n"
    "      \"<id>.flc\", a 'PCX ' or 'FLC ' picture of the archive given with --archive.\n"
    "  model NAME\n"
    "      Starts a model; the lines up to the next model build it. The transform is reset.\n"
    "  parent NAME\n"
    "      The node the model hangs from.\n"
    "  extra A B C\n"
    "      The model's three extra integers (written as a model-extra chunk).\n"
    "  transform [STEP...]\n"
    "      The transform of the shapes and vertices that follow in this model, baked into their\n"
    "      vertices (models are written with the identity transform). Steps apply in order:\n"
    "      translate X Y Z, rotate x|y|z DEGREES, scale S, scale SX SY SZ. No steps: the identity.\n"
    "  box MATERIAL WIDTH HEIGHT DEPTH\n"
    "      A box centred on the origin, WIDTH along x, HEIGHT along y, DEPTH along z; each face\n"
    "      has its own four vertices with the whole texture on it.\n"
    "  cylinder MATERIAL RADIUS HEIGHT SIDES\n"
    "      A prism of SIDES (3 to 32) sides round the y axis, from -HEIGHT/2 to HEIGHT/2, with\n"
    "      caps; the side faces share their vertices, so a smooth material shades them round.\n"
    "  prism MATERIAL WIDTH HEIGHT DEPTH\n"
    "      A triangular prism: a triangle of base WIDTH and height HEIGHT in the x-y plane (its\n"
    "      apex on the y axis), centred on the origin, extruded over DEPTH along z.\n"
    "  extrude MATERIAL DEPTH X Y X Y X Y ...\n"
    "      A convex outline of 3 to 32 points in the x-y plane extruded over DEPTH along z,\n"
    "      centred on z = 0.\n"
    "  vertex X Y Z [U V]\n"
    "      A vertex of the model with texture coordinates (fractions of the texture, 0 to 1).\n"
    "  polygon MATERIAL I I I ...\n"
    "      A polygon over 3 to 32 of the model's vertex lines (0 is its first vertex line), listed\n"
    "      clockwise as seen from the side that shows. More than 8 make a fan of triangles.\n"
    "  action NAME FRAMES NODE...\n"
    "      A keyframed action of FRAMES (1 to 1000) frames over the nodes (models by name); every\n"
    "      key is the identity until given.\n"
    "  key FRAME NODE [STEP...]\n"
    "      The key of a node of the last action in a frame (from 0), as transform steps.\n"
    "\n"
    "Shapes are written with their polygons clockwise as seen from outside, the convention of the\n"
    "files and of the lit road; the BSP road draws the other way round (RMesh::ReverseWinding).\n";

namespace {

using tools::ToolFailure;

// The largest whole number that fits the 16.16 fixed-point LONG: 32767 * 65536 = 2147418112, just
// under 2^31.
constexpr double kMaxUnits = 32767.0;
constexpr int kMaxFrames = 1000;
constexpr std::size_t kMaxModelVertices = 1 << 20;

struct Corner {
  double x = 0, y = 0, z = 0, u = 0, v = 0;
};
using Face = std::vector<Corner>;

// What an action line opens and later key lines fill. The RModelAction belongs to the ModelSet;
// its real contents wait here until Run hands them over.
struct PendingAction {
  RModelAction* action;
  int frames;
  std::vector<std::string> nodes;
  // One matrix per frame and node, frame by frame: with 3 nodes, node 1 of frame 2 is at 2 * 3 + 1
  // = 7.
  std::vector<RMatrix> keys;
};

class Parser {
 public:
  Parser(const std::string& file, const TextureSource& textures, ModelSet& out)
      : file_(file), textureSource_(textures), out_(out) {}

  void Run(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      ++lineNumber_;
      words_.clear();
      std::istringstream ws(line);
      for (std::string w; ws >> w;) {
        if (w[0] == '#') break;
        words_.push_back(w);
      }
      if (!words_.empty()) Line();
    }
    lineNumber_ = 0;
    FinishModel();
    for (PendingAction& a : pending_) {
      // Set is given the names as one block of 16-byte slots: node i starts at byte 16 * i, and
      // the zero fill ends each name, which Name has held to 15 characters.
      std::vector<char> names(a.nodes.size() * 16, 0);
      for (std::size_t i = 0; i < a.nodes.size(); ++i) std::copy(a.nodes[i].begin(), a.nodes[i].end(), &names[16 * i]);
      a.action->Set(a.action->GetName(), a.frames, int(a.nodes.size()), names.data(), a.keys.data());
    }
    if (out_.modelOrder.empty() && out_.actionOrder.empty()) Fail("the description makes no model and no action");
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const {
    if (lineNumber_ == 0) throw ToolFailure(file_ + ": " + why);
    throw ToolFailure(file_ + ":" + std::to_string(lineNumber_) + ": " + why);
  }

  void Need(std::size_t n, const char* form) const {
    if (words_.size() != n) Fail(std::string("expected \"") + form + "\"");
  }
  void AtLeast(std::size_t n, const char* form) const {
    if (words_.size() < n) Fail(std::string("expected \"") + form + "\"");
  }

  double Number(const std::string& w, double lo = -kMaxUnits, double hi = kMaxUnits) const {
    // strtod sets errno on a range error but does not clear it, so an old value must go first. The
    // end pointer refuses a tail as in "12x", and isfinite the "inf" and "nan" that strtod takes
    // as numbers.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(w.c_str(), &end);
    if (w.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) Fail("\"" + ShownWord(w) + "\" is not a number");
    if (v < lo || v > hi) Fail(ShownWord(w) + " lies outside " + Text(lo) + " to " + Text(hi));
    return v;
  }
  long long Integer(const std::string& w, long long lo, long long hi) const {
    errno = 0;
    char* end = nullptr;
    // Base 10 is fixed, so "010" is ten and not octal; "1.5" fails because reading stops at the
    // point.
    const long long v = std::strtoll(w.c_str(), &end, 10);
    if (w.empty() || *end != '\0' || errno == ERANGE) Fail("\"" + ShownWord(w) + "\" is not a whole number");
    if (v < lo || v > hi) Fail(ShownWord(w) + " lies outside " + std::to_string(lo) + " to " + std::to_string(hi));
    return v;
  }
  static std::string Text(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }
  // Gives back its argument, so it can wrap a word in place. Callers that keep the reference read
  // it only during the current line, as Run clears words_ for the next.
  const std::string& Name(const std::string& w) const {
    if (w.size() > RNamedObj::kMaxNameLength) Fail("the name \"" + ShownWord(w) + "\" is longer than 15 characters");
    return w;
  }
  RModel& Model() const {
    if (model_ == nullptr) Fail("\"" + ShownWord(words_[0]) + "\" before any model");
    return *model_;
  }
  RMaterial* MaterialNamed(const std::string& name) const {
    RMaterial* m = out_.materials.FindByName(name);
    if (m == nullptr) Fail("no material \"" + ShownWord(name) + "\" (materials are named before they are used)");
    return m;
  }

  void Line() {
    const std::string& w = words_[0];
    if (w == "material") return MaterialLine();
    if (w == "model") return ModelLine();
    if (w == "parent") return Need(2, "parent NAME"), Model().SetParentName(Name(words_[1]));
    if (w == "extra") return ExtraLine();
    // Steps starts from the identity, so a transform line replaces the former transform and does
    // not add to it; the trailing void() gives the return its void type.
    if (w == "transform") return transform_ = Steps(1), void();
    if (w == "box") return BoxLine();
    if (w == "cylinder") return CylinderLine();
    if (w == "prism") return PrismLine();
    if (w == "extrude") return ExtrudeLine();
    if (w == "vertex") return VertexLine();
    if (w == "polygon") return PolygonLine();
    if (w == "action") return ActionLine();
    if (w == "key") return KeyLine();
    Fail("unknown word \"" + ShownWord(w) + "\"");
  }

  void MaterialLine() {
    AtLeast(4, "material NAME colour INDEX ...");
    const std::string& name = Name(words_[1]);
    if (out_.materials.FindByName(name) != nullptr) Fail("a second material \"" + ShownWord(name) + "\"");
    if (words_[2] != "colour") Fail("expected \"colour INDEX\" after the material's name");
    // A file's index whose low byte is 255 is read as the palette entry nearest to its colour,
    // not as 255: such a material would not read back as written.
    const int colour = int(Integer(words_[3], 0, 254));
    bool smooth = false, twoSided = false;
    int tiled = 1;
    RTexture* texture = nullptr;
    // Settings may come in any order. "texture" as the last word has no file after it, misses its
    // branch and ends as an unknown setting.
    for (std::size_t i = 4; i < words_.size(); ++i) {
      const std::string& f = words_[i];
      if (f == "smooth") {
        smooth = true;
      } else if (f == "two-sided") {
        twoSided = true;
      } else if (f == "untiled") {
        tiled = 0;
      } else if (f == "texture" && i + 1 < words_.size()) {
        texture = Texture(words_[++i]);
      } else {
        Fail("unknown material setting \"" + ShownWord(f) + "\"");
      }
    }
    auto m = std::make_unique<RMaterial>();
    m->Set(name, colour, 0, 0, smooth, twoSided, tiled, 255, texture);
    out_.materialOrder.push_back(out_.materials.Add(std::move(m)));
  }

  RTexture* Texture(const std::string& file) {
    Name(file);
    // A file already loaded is shared, so two materials naming the same picture point to one
    // RTexture.
    if (RTexture* t = out_.textures.FindByName(file)) return t;
    try {
      std::unique_ptr<RTexture> t = textureSource_(file);
      if (!t) Fail("the texture " + ShownWord(file) + " cannot be made");
      return out_.textures.Add(std::move(t));
    } catch (const ToolFailure& e) {
      // The source is given only the picture's name, so its failure is thrown anew with the file
      // and line that asked for the picture.
      Fail(e.what());
    }
  }

  void ModelLine() {
    Need(2, "model NAME");
    // The model before is checked while model_ still points to it; a model without polygons is
    // therefore reported at the next model line.
    FinishModel();
    const std::string& name = Name(words_[1]);
    if (out_.models.FindByName(name) != nullptr) Fail("a second model \"" + ShownWord(name) + "\"");
    auto model = std::make_unique<RModel>();
    model->SetMesh(name, nullptr, nullptr, 0);
    model_ = out_.models.Add(std::move(model));
    out_.modelOrder.push_back(model_);
    transform_ = RMatrix{};
    vertexLines_.clear();
  }

  void FinishModel() {
    if (model_ != nullptr && model_->GetMesh()->GetPolygonCount() == 0)
      Fail("the model \"" + ShownWord(model_->GetName()) + "\" has no polygons");
  }

  void ExtraLine() {
    Need(4, "extra A B C");
    RMesh* mesh = Model().GetMesh();
    for (int i = 0; i < 3; ++i) mesh->extras[i] = LONG(Integer(words_[std::size_t(i) + 1], -2147483648LL, 2147483647LL));
  }

  // Transform steps from word `from` on.
  RMatrix Steps(std::size_t from) const {
    RMatrix m;
    for (std::size_t i = from; i < words_.size();) {
      const std::string& s = words_[i];
      // Words left after the step's own name, so each branch reads its arguments only when they
      // are there; a step cut short falls through to Fail.
      const std::size_t left = words_.size() - i - 1;
      if (s == "translate" && left >= 3) {
        MatrixTranslate(m, {FixedFromDouble(Number(words_[i + 1])), FixedFromDouble(Number(words_[i + 2])),
                            FixedFromDouble(Number(words_[i + 3]))});
        i += 4;
      } else if (s == "rotate" && left >= 2) {
        const LONG angle = FixedFromDouble(Number(words_[i + 2], -3600, 3600));
        const std::string& axis = words_[i + 1];
        if (axis == "x") {
          MatrixRotateX(m, angle);
        } else if (axis == "y") {
          MatrixRotateY(m, angle);
        } else if (axis == "z") {
          MatrixRotateZ(m, angle);
        } else {
          Fail("rotate takes the axis x, y or z, not \"" + ShownWord(axis) + "\"");
        }
        i += 3;
      } else if (s == "scale" && left >= 1) {
        // One factor or three: in "scale 2 rotate x 90" the word after 2 is no number, so 2 serves
        // all axes. "scale 2 3" has too few for three, takes the 2 alone and then fails on "3" as
        // an unknown step.
        const bool three = left >= 3 && IsNumber(words_[i + 2]) && IsNumber(words_[i + 3]);
        // Negative factors are allowed and mirror the shape. AddShape turns the faces right again,
        // but a polygon line keeps its order as written.
        const LONG sx = FixedFromDouble(Number(words_[i + 1], -1000, 1000));
        const LONG sy = three ? FixedFromDouble(Number(words_[i + 2], -1000, 1000)) : sx;
        const LONG sz = three ? FixedFromDouble(Number(words_[i + 3], -1000, 1000)) : sx;
        MatrixScale(m, sx, sy, sz);
        i += three ? 4 : 2;
      } else {
        Fail("a transform step is translate X Y Z, rotate AXIS DEGREES or scale S [SY SZ], not \"" + ShownWord(s) + "\"");
      }
    }
    return m;
  }
  static bool IsNumber(const std::string& w) {
    char* end = nullptr;
    std::strtod(w.c_str(), &end);
    return !w.empty() && *end == '\0';
  }

  RPoint3 Place(double x, double y, double z) const {
    RPoint3 p{FixedFromDouble(x), FixedFromDouble(y), FixedFromDouble(z)};
    MatrixTransformPoints(transform_, &p, &p, 1);
    return p;
  }

  // Adds the faces of a convex shape: each turned, when needed, to run clockwise as seen from
  // outside (its normal by the right-hand rule away from the shape's centre).
  void AddShape(RMaterial* material, std::vector<Face> faces, bool shareVertices) {
    RModel& model = Model();
    // Every corner is placed before any face is judged: the outward test needs the centre of the
    // transformed shape, and a mirroring transform changes the winding.
    std::vector<std::vector<RPoint3>> placed;
    double cx = 0, cy = 0, cz = 0;
    std::size_t n = 0;
    for (const Face& f : faces) {
      placed.emplace_back();
      for (const Corner& c : f) {
        placed.back().push_back(Place(c.x, c.y, c.z));
        cx += FixedToDouble(placed.back().back().x), cy += FixedToDouble(placed.back().back().y),
            cz += FixedToDouble(placed.back().back().z);
        ++n;
      }
    }
    cx /= double(n), cy /= double(n), cz /= double(n);
    // Vertices are shared only when position and texture coordinates agree exactly. On a cylinder
    // the seam has u = 0 and u = 1 at the same point and stays split: 8 sides give 2 * 9 side
    // vertices, plus 2 * 8 for the caps.
    std::map<std::tuple<LONG, LONG, LONG, LONG, LONG>, LONG> shared;
    for (std::size_t f = 0; f < faces.size(); ++f) {
      std::vector<RPoint3>& p = placed[f];
      Face& face = faces[f];
      if (!Outward(p, cx, cy, cz)) {
        // Both lists turn together, or the corners would get each other's texture coordinates.
        std::reverse(p.begin(), p.end());
        std::reverse(face.begin(), face.end());
      }
      std::vector<LONG> indices;
      for (std::size_t k = 0; k < p.size(); ++k) {
        const RPoint2 uv{FixedFromDouble(face[k].u), FixedFromDouble(face[k].v)};
        const auto key = std::make_tuple(p[k].x, p[k].y, p[k].z, uv.x, uv.y);
        auto found = shared.find(key);
        if (shareVertices && found != shared.end()) {
          indices.push_back(found->second);
          continue;
        }
        const LONG index = model.AddVertices(&p[k], &uv, 1);
        shared[key] = index;
        indices.push_back(index);
      }
      CheckVertexCount();
      model.AddPolygon(material, indices.data(), int(indices.size()));
    }
  }

  void CheckVertexCount() const {
    if (std::size_t(model_->GetMesh()->GetVertexCount()) > kMaxModelVertices) Fail("the model has too many vertices");
  }

  // Newell's normal points away from the centre.
  static bool Outward(const std::vector<RPoint3>& p, double cx, double cy, double cz) {
    // Summing over all edges gives a usable normal even when the first three points lie on one
    // line, which ExtrudeLine permits.
    double nx = 0, ny = 0, nz = 0, mx = 0, my = 0, mz = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const RPoint3& a = p[i];
      const RPoint3& b = p[(i + 1) % p.size()];
      const double ax = FixedToDouble(a.x), ay = FixedToDouble(a.y), az = FixedToDouble(a.z);
      const double bx = FixedToDouble(b.x), by = FixedToDouble(b.y), bz = FixedToDouble(b.z);
      // Newell's sum: the direction of the engine's plane normal (p1 - p0) x (p2 - p0).
      nx += (ay - by) * (az + bz);
      ny += (az - bz) * (ax + bx);
      nz += (ax - bx) * (ay + by);
      mx += ax, my += ay, mz += az;
    }
    // The normal is dotted with the way from the shape's centre to the face's mean point. Zero
    // counts as outward, so the faces of a flat shape, such as a box of depth 0, keep the order
    // they came in.
    const double k = double(p.size());
    return nx * (mx / k - cx) + ny * (my / k - cy) + nz * (mz / k - cz) >= 0;
  }

  void BoxLine() {
    Need(5, "box MATERIAL WIDTH HEIGHT DEPTH");
    RMaterial* m = MaterialNamed(words_[1]);
    const double w = Number(words_[2], 0) / 2, h = Number(words_[3], 0) / 2, d = Number(words_[4], 0) / 2;
    // Each face from its top-left corner as seen from outside, v running down the face.
    auto face = [](Corner a, Corner b, Corner c, Corner e) {
      a.u = 0, a.v = 0, b.u = 1, b.v = 0, c.u = 1, c.v = 1, e.u = 0, e.v = 1;
      return Face{a, b, c, e};
    };
    std::vector<Face> faces = {
        face({-w, h, -d}, {w, h, -d}, {w, -h, -d}, {-w, -h, -d}),  // front (-z)
        face({w, h, d}, {-w, h, d}, {-w, -h, d}, {w, -h, d}),      // back
        face({-w, h, d}, {-w, h, -d}, {-w, -h, -d}, {-w, -h, d}),  // left
        face({w, h, -d}, {w, h, d}, {w, -h, d}, {w, -h, -d}),      // right
        face({-w, h, d}, {w, h, d}, {w, h, -d}, {-w, h, -d}),      // top
        face({-w, -h, -d}, {w, -h, -d}, {w, -h, d}, {-w, -h, d}),  // bottom
    };
    AddShape(m, std::move(faces), false);
  }

  // The outline extruded over z from -depth/2 to depth/2: caps with their own vertices, sides
  // sharing theirs when asked (a cylinder's round side).
  void Extrusion(RMaterial* m, const std::vector<std::pair<double, double>>& outline, double depth, bool roundSides) {
    const double d = depth / 2;
    double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
    for (const auto& [x, y] : outline) lo[0] = std::min(lo[0], x), hi[0] = std::max(hi[0], x), lo[1] = std::min(lo[1], y), hi[1] = std::max(hi[1], y);
    // The floor keeps the divisions below defined when the outline has no width or height, as with
    // a prism of WIDTH 0.
    const double sx = std::max(hi[0] - lo[0], 1e-9), sy = std::max(hi[1] - lo[1], 1e-9);
    Face front, back;
    for (const auto& [x, y] : outline) {
      const double u = (x - lo[0]) / sx, v = (hi[1] - y) / sy;
      front.push_back({x, y, -d, u, v});
      // 1 - u mirrors the back cap's texture so that it reads the right way round from behind.
      back.push_back({x, y, d, 1 - u, v});
    }
    std::vector<Face> faces = {front, back};
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
      const auto& [ax, ay] = outline[i];
      const auto& [bx, by] = outline[(i + 1) % n];
      // Round sides spread one texture over the whole girth, side i of 8 taking i/8 to (i + 1)/8;
      // other shapes lay the whole texture on each side.
      const double u0 = double(i) / double(n), u1 = double(i + 1) / double(n);
      faces.push_back({{ax, ay, -d, roundSides ? u0 : 0, 0}, {bx, by, -d, roundSides ? u1 : 1, 0},
                       {bx, by, d, roundSides ? u1 : 1, 1}, {ax, ay, d, roundSides ? u0 : 0, 1}});
    }
    AddShape(m, std::move(faces), roundSides);
  }

  void CylinderLine() {
    Need(5, "cylinder MATERIAL RADIUS HEIGHT SIDES");
    RMaterial* m = MaterialNamed(words_[1]);
    const double r = Number(words_[2], 0), h = Number(words_[3], 0);
    const int sides = int(Integer(words_[4], 3, RPolygon::kMaxVertices));
    // Round the y axis: the outline lies in x-z, so the extrusion is built along z and turned.
    std::vector<std::pair<double, double>> outline;
    for (int i = 0; i < sides; ++i) {
      const double a = 2 * M_PI * i / sides;
      outline.push_back({r * std::cos(a), r * std::sin(a)});
    }
    // Place reads transform_, so the quarter turn (90 degrees in fixed point) is combined with it
    // for this one shape, and the description's own transform is put back afterwards for the lines
    // that follow.
    const RMatrix saved = transform_;
    RMatrix turn;
    MatrixRotateX(turn, 90 << 16);
    MatrixMultiply(transform_, turn, saved);
    Extrusion(m, outline, h, true);
    transform_ = saved;
  }

  void PrismLine() {
    Need(5, "prism MATERIAL WIDTH HEIGHT DEPTH");
    RMaterial* m = MaterialNamed(words_[1]);
    // Width and height are halved here but DEPTH is not, as Extrusion halves it. WIDTH 4 and
    // HEIGHT 6 give (-2,-3), (0,3), (2,-3).
    const double w = Number(words_[2], 0) / 2, h = Number(words_[3], 0) / 2, d = Number(words_[4], 0);
    Extrusion(m, {{-w, -h}, {0, h}, {w, -h}}, d, false);
  }

  void ExtrudeLine() {
    AtLeast(9, "extrude MATERIAL DEPTH X Y X Y X Y ...");
    if ((words_.size() - 3) % 2 != 0) Fail("extrude takes pairs of X Y");
    const std::size_t points = (words_.size() - 3) / 2;
    if (points > std::size_t(RPolygon::kMaxVertices)) Fail("an outline has at most 32 points");
    RMaterial* m = MaterialNamed(words_[1]);
    const double depth = Number(words_[2], 0);
    std::vector<std::pair<double, double>> outline;
    for (std::size_t i = 0; i < points; ++i) outline.push_back({Number(words_[3 + 2 * i]), Number(words_[4 + 2 * i])});
    // Convex: every turn the same way, and some turn at all.
    int sign = 0;
    for (std::size_t i = 0; i < points; ++i) {
      const auto& a = outline[i];
      const auto& b = outline[(i + 1) % points];
      const auto& c = outline[(i + 2) % points];
      // The cross product of two edges in a row gives the turn at b. The unit square (0,0), (1,0),
      // (1,1), (0,1) gives 1 at each corner; listed the other way it gives -1, which serves as
      // well, since AddShape orients the faces. Points along a straight edge give 0 and are passed
      // over.
      const double cross = (b.first - a.first) * (c.second - b.second) - (b.second - a.second) * (c.first - b.first);
      const int s = cross > 1e-9 ? 1 : cross < -1e-9 ? -1 : 0;
      if (s != 0 && sign != 0 && s != sign) Fail("the outline is not convex");
      if (s != 0) sign = s;
    }
    if (sign == 0) Fail("the outline has no area");
    Extrusion(m, outline, depth, false);
  }

  void VertexLine() {
    if (words_.size() != 4 && words_.size() != 6) Fail("expected \"vertex X Y Z [U V]\"");
    RModel& model = Model();
    const RPoint3 p = Place(Number(words_[1]), Number(words_[2]), Number(words_[3]));
    RPoint2 uv{0, 0};
    if (words_.size() == 6) uv = {FixedFromDouble(Number(words_[4], -1000, 1000)), FixedFromDouble(Number(words_[5], -1000, 1000))};
    // The mesh index is noted because shapes add vertices too: after a box, the first vertex line
    // has mesh index 24 but is 0 to a polygon line.
    vertexLines_.push_back(model.AddVertices(&p, &uv, 1));
    CheckVertexCount();
  }

  void PolygonLine() {
    AtLeast(5, "polygon MATERIAL I I I ...");
    if (words_.size() - 2 > std::size_t(RPolygon::kMaxVertices)) Fail("a polygon has at most 32 vertices");
    RMaterial* m = MaterialNamed(words_[1]);
    std::vector<LONG> indices;
    for (std::size_t i = 2; i < words_.size(); ++i) {
      // With no vertex line yet the range is 0 to -1, which refuses every number; the cast comes
      // before the subtraction so that an unsigned 0 - 1 cannot wrap.
      const long long k = Integer(words_[i], 0, (long long)vertexLines_.size() - 1);
      indices.push_back(vertexLines_[std::size_t(k)]);
    }
    Model().AddPolygon(m, indices.data(), int(indices.size()));
  }

  void ActionLine() {
    AtLeast(4, "action NAME FRAMES NODE...");
    const std::string& name = Name(words_[1]);
    if (out_.actions.FindByName(name) != nullptr) Fail("a second action \"" + ShownWord(name) + "\"");
    PendingAction a;
    a.frames = int(Integer(words_[2], 1, kMaxFrames));
    // Nodes are not looked up among the models, so an action may stand in a description without
    // them.
    for (std::size_t i = 3; i < words_.size(); ++i) {
      const std::string& node = Name(words_[i]);
      for (const std::string& other : a.nodes)
        if (SameName(other, node)) Fail("the node \"" + ShownWord(node) + "\" twice");
      a.nodes.push_back(node);
    }
    a.keys.assign(std::size_t(a.frames) * a.nodes.size(), RMatrix{});
    auto action = std::make_unique<RModelAction>();
    // Set without frames for now, just so the action carries its name and FindByName can refuse a
    // second one; Run sets the rest.
    action->Set(name, 0, 0, nullptr, nullptr);
    a.action = out_.actions.Add(std::move(action));
    out_.actionOrder.push_back(a.action);
    pending_.push_back(std::move(a));
  }

  void KeyLine() {
    AtLeast(3, "key FRAME NODE [STEP...]");
    if (pending_.empty()) Fail("a key before any action");
    PendingAction& a = pending_.back();
    const int frame = int(Integer(words_[1], 0, a.frames - 1));
    for (std::size_t i = 0; i < a.nodes.size(); ++i)
      if (SameName(a.nodes[i], words_[2])) {
        // A second key for the same frame and node replaces the first; frames without a key line
        // stay the identity.
        a.keys[std::size_t(frame) * a.nodes.size() + i] = Steps(3);
        return;
      }
    Fail("the action has no node \"" + ShownWord(words_[2]) + "\"");
  }

  std::string file_;
  const TextureSource& textureSource_;
  ModelSet& out_;
  int lineNumber_ = 0;
  std::vector<std::string> words_;
  // Not owned: out_.models keeps the model. Null until the first model line.
  RModel* model_ = nullptr;
  RMatrix transform_;
  std::vector<LONG> vertexLines_;
  std::vector<PendingAction> pending_;
};

}  // namespace

void ParseDescription(const std::string& text, const std::string& fileName, const TextureSource& textures,
                      ModelSet& out) {
  // The Parser lives for this call alone, so the references it holds to textures and out stay
  // valid. On a failure out keeps what earlier lines added.
  Parser(fileName, textures, out).Run(text);
}

}  // namespace modeltool
