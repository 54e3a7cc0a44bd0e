// The texts the geometry models show (class names, shape names, the signs of a coordinate
// pair) are the program's string-table entries 8051 to 8087.
#include "framework/core/XString.h"

#include <gtest/gtest.h>

namespace {

TEST(ModelTexts, AreTheProgramsStrings8051To8087) {
  const char* texts[] = {"Zero",      "Straight",      "Right",         "Acute",        "Obtuse",   "360",
                         "Reflex",    "Equilateral",   "Isosceles",     "Scalene",      "Obtuse",   "Right",
                         "Acute",     "(",             ",",             ")",            "Square",   "Rectangle",
                         "Rhombus",   "Parallelogram", "Trapezoid",     "Quadrilateral", "Perpendicular",
                         "Intersecting", "Parallel",   "Triangle",      "Quadrilateral", "Pentagon", "Hexagon",
                         "Septagon",  "Octagon",       "Polygon",       "Regular",      "Not Regular", "Concave",
                         "Convex",    " sides"};
  static_assert(std::size(texts) == 8087 - 8051 + 1);
  for (UINT id = 8051; id <= 8087; ++id) EXPECT_EQ(LoadXString(id), texts[id - 8051]) << id;
  EXPECT_EQ(LoadXString(8050), "");
  EXPECT_EQ(LoadXString(8088), "");
}

}  // namespace
