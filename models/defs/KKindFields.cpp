#include "models/defs/KKindFields.h"

#include "models/defs/KDefScanner.h"
#include "models/defs/KModelKind.h"

#include <array>

namespace {

constexpr std::array<KKindFields, kModelKindCount> kFields = {{
    {2, "NNNNTTTNN"},         // angle: orientation, measure; arc, labelled, bisector, rays, 3 labels, 2 locks
    {6, "TTTNNNNNNNTNNNT"},   // triangle: three vertices; labels, arcs, labelled arcs, altitude, exterior
    {6, "TTTNNNNNNNNN"},      // right triangle: three vertices; labels, arcs, labelled arcs, side labels
    {1, "NNTT"},              // circle: radius; diameter, length label, centre and end labels
    {3, "TTTNTNNNNN"},        // circle angle: radius, directions of A and B; labels, chord, spokes, arcs, rays
    {2, "NN"},                // coordinate plane: the point; coordinates label, projections
    {1, ""},                  // transform: the shape; no options of its own
    {8, "TNNN"},              // quadrilateral: four vertices; letter, angles, diagonals, side lengths
    {4, "NNNNNNNNTTTTTTTT"},  // parallel lines: E and F; eight shown arcs, eight labels
    {8, "TTTTNNNN"},          // two lines: four points; four labels, infinite 1 and 2, draggable 1 and 2
    {1, "TNN"},               // polygon: sides; first letter, angles, diagonals
}};

bool OnlyBlanks(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\r' && c != '\n' && c != '\t') return false;
  return true;
}

std::string Ordinal(std::size_t n) { return "field " + std::to_string(n + 1); }

}  // namespace

KKindFields KindFields(int kind) { return IsModelKind(kind) ? kFields[std::size_t(kind)] : KKindFields{}; }

std::string NumberForm(int count) { return std::string(count > 0 ? std::size_t(count) : 0, 'N'); }

std::string CheckKindFields(std::string_view group, std::size_t at, std::string_view form) {
  const KDefScanner s(group);
  std::size_t p = at < group.size() ? at : group.size();
  for (std::size_t i = 0; i < form.size(); ++i) {
    if (form[i] == 'T') {
      if (group.substr(p, 2) != "{ ") return Ordinal(i) + " should be a text argument \"{ ... } \"";
      std::string_view text;
      if (!s.FindDelimited(p, "{ ", " } ", text)) return Ordinal(i) + " is a text argument without its \" } \"";
      continue;
    }
    if (p >= group.size()) return Ordinal(i) + " is missing (" + std::to_string(form.size()) + " wanted)";
    std::string_view field;
    s.ReadField(p, field, ' ', true);
    if (!IsDefNumber(field)) return Ordinal(i) + " \"" + std::string(field) + "\" is not a number";
  }
  if (!OnlyBlanks(group.substr(p))) return "more than the " + std::to_string(form.size()) + " fields of the kind";
  return {};
}
