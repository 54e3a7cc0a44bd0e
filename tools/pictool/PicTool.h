// The pictool content tool: draws the program's own pictures from recipes (PicRecipe.h) into
// 8-bit indexed PNG files, which the resource script turns into the program's bitmaps and
// icons.
//
//   pictool draw RECIPE OUTPUT.png [--font NAME=FILE]... [--depfile FILE]
//
// --font names an outline font for the recipe's texts; --depfile writes the make rule of the
// output on the recipe and every file it includes.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace pictool {

// Runs the tool on its arguments (without the program name). Answers the exit status: 0 on
// success, 1 on bad input, 2 on a usage error.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pictool
