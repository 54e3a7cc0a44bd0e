// The picture recipe of pictool: a small text that draws one 8-bit picture, so that the
// program's own pictures (dialog art, icons, the credits) are made at build time from text in
// the program's folder.
//
//   # a comment, to the end of the line
//   size 377 203              the canvas (1 to 2048 pixels each way), every pixel index 0
//   colour 7 192 192 192      palette entry 7 (unset entries are black)
//   name face 7               a name for a colour index
//   let step 274/21           a whole-number variable
//   for t 0 18 ... end        a loop, its variable from the first to the last value
//   include palette.pic       the lines of another recipe (relative to this one)
//   fill face                 every pixel
//   rect X Y W H C            a filled rectangle
//   frame X Y W H C           its one-pixel outline
//   bevel X Y W H LIGHT DARK  a raised edge: light top and left, dark bottom and right
//   line X0 Y0 X1 Y1 C        both ends included
//   ellipse X Y W H C         filled, inside the rectangle; ring: its outline
//   polygon C X Y X Y X Y ... filled (even-odd rule)
//   gradient X Y W H C0 C1 [across]  indices stepping from C0 to C1 down (or across)
//   replace FROM TO [X Y W H] pixels of one index take another (in the rectangle)
//   text X Y FONT PX C "TEXT" [left|centre|right W]
//                             TEXT in the named font at PX pixels, monochrome; Y is the top
//                             of the line, and a box of width W aligns it
//
// Numbers are whole-number expressions written without blanks: + - * / % and parentheses over
// numbers, variables and the canvas's "width" and "height" (division rounds towards zero). A
// colour is a name or a number 0 to 255. Texts are UTF-8 in double quotes (\" \\ \n); "{EXPR}"
// in a text is the number, "{chr EXPR}" the character of that code. Every problem is refused
// with "file:line: why".
#pragma once
#include "framework/formats/XPcxFormat.h"
#include "platform/base/WinTypes.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pictool {

struct DrawnPicture {
  LONG width = 0;
  LONG height = 0;
  std::vector<BYTE> pixels;  // row y at y * width
  std::vector<XPcxRgb> palette = std::vector<XPcxRgb>(256);

  BYTE At(LONG x, LONG y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// The text of an included recipe by the name written (relative to the including one);
// tools::ToolFailure when it cannot be read.
using RecipeReader = std::function<std::string(const std::string& including, const std::string& name)>;

struct RecipeSources {
  RecipeReader read;                         // null: no includes
  std::map<std::string, std::string> fonts;  // font name -> outline font file
};

// Draws the recipe; `name` names it in errors. Throws tools::ToolFailure "name:line: why".
DrawnPicture DrawRecipe(const std::string& text, const std::string& name, const RecipeSources& sources);

}  // namespace pictool
