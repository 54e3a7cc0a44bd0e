// modeldefs: the check of the geometry models' definition tables that the build runs on the
// academy's tables. It reads them with the program's own readers (models/defs) and names every
// definition the program would read other than its writer meant, or could not show:
//   - a record whose first line names no kind, a "<" without its ">";
//   - a group whose fields are not the numbers (and text arguments) its table and kind hold,
//     a set member not followed by a space (so not read), an id defined twice;
//   - a set without members, a range or set that names a spec the kind does not have, a chain
//     of ranges and sets that leads back to itself or is longer than the program follows;
//   - an options record that names a monitor layout the kind does not have;
//   - a drawing rectangle too small to draw in, a monitor column or value text rectangle that
//     is empty, a value type below 1.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace modeldefs {

// One table's text and the name its faults are reported under.
struct Table {
  std::string name;
  std::string text;
};

// The faults of the tables given in the program's load order (formats, specs, options, monitor
// layouts; the first one to four of them), each "name:line: what", in table and text order.
// The checks across tables run on the tables given.
std::vector<std::string> LintTables(const std::vector<Table>& tables);

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace modeldefs
