/*
 * Checks up to four definition tables and reports each fault as one "FILE:LINE: what" line. The
 * Linter works in passes: ReadTable splits every table into groups and indexes their ids,
 * CheckGroup then tests each group by itself, and CheckChains follows the references between
 * groups, which needs the finished indexes. The passes only collect faults with their text
 * offsets; sorting and line numbers come at the end. Groups are views into the tables' text, so
 * that text must stay in place and unchanged throughout. LintTables is the entry for callers in
 * code, and Run offers the same check as the "lint" command.
 */
#include "tools/modeldefs/ModelDefsLint.h"

#include "models/defs/KDefScanner.h"
#include "models/defs/KDefinitionTables.h"
#include "models/defs/KKindFields.h"
#include "models/defs/KModelKind.h"
#include "tools/common/ToolCommands.h"
#include "tools/common/ToolFiles.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string_view>

namespace modeldefs {
namespace {

using tools::ToolFailure;
using tools::ToolUsageError;

const char kHelp[] =
    "Usage:\n"
    "  modeldefs lint FORMATS [SPECS [OPTIONS [LAYOUTS]]]\n"
    "  modeldefs --help\n"
    "\n"
    "lint  checks the geometry models' definition tables, given in the order the program loads\n"
    "      them (display formats, specs, options, monitor layouts; the first one to four of them),\n"
    "      as the program reads them: every record names a kind on its first line (ended by a\n"
    "      carriage return); every group holds the numbers, and the text arguments \"{ ... } \",\n"
    "      of its table and kind, each id once a kind; a set has members, each followed by a\n"
    "      space; every spec a range or set names exists, and no chain of ranges and sets leads\n"
    "      back to itself or takes more steps than the program follows; every monitor layout an\n"
    "      options record names exists; drawing rectangles are at least 5 by 5 pixels, monitor\n"
    "      columns and value texts not empty, value types 1 or more. Each fault is printed as\n"
    "      \"FILE:LINE: what\" on standard output.\n"
    "\n"
    "Exit status: 0 when the tables have no fault, 1 when they have (or a file cannot be read),\n"
    "2 on a usage error.\n";

// The widest range the check walks id by id.
constexpr LONG kWidestRange = 1000;

// The values are the positions of the tables on the command line and also index kWhat and the
// Linter's arrays, so all of them must keep the same order.
enum TableIndex { kFormats = 0, kSpecs = 1, kOptions = 2, kLayouts = 3 };
constexpr const char* kWhat[] = {"format", "spec", "options", "layout"};

// A fault keeps its offset rather than a line number: the offset sorts faults within a line too,
// and the line is counted only when the fault is printed.
struct Fault {
  int table;
  std::size_t offset;
  std::string text;
};

// The line a part of a table's text starts on (CR LF, CR and LF each end a line).
std::size_t LineOf(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') ++line;
    if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) ++line;
  }
  return line;
}

// A text as the faults quote it: line ends written out, long ones cut.
std::string Quote(std::string_view s) {
  std::string out;
  // The cut counts characters of the source, so a quote with line ends written out can be longer
  // than 40. Writing them out keeps each fault on a single line.
  for (char c : s.substr(0, 40)) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  if (s.size() > 40) out += "...";
  return "\"" + out + "\"";
}

// The fields of a group of numbers, split at single spaces; a space at the very end makes no
// last field.
std::vector<std::string_view> SplitFields(std::string_view group) {
  std::vector<std::string_view> fields;
  // The last argument true lets the end of the group close a field as a space does: "12 5 7" gives
  // three fields and "12 5 " gives two. CheckLayoutList passes false, where a field without its
  // space is not read.
  const KDefScanner s(group);
  std::size_t p = 0;
  std::string_view f;
  while (p < group.size() && s.ReadField(p, f, ' ', true)) fields.push_back(f);
  return fields;
}

// A group read from one table, with where it lies.
struct Group {
  int kind;
  std::string_view text;
};

// The parsed head serves the chain check; the text is kept beside it so that a fault can be placed
// in the file.
struct SpecEntry {
  KSpecHead head;
  std::string_view text;
};

// Good for one run: the indexes and faults gather in the members and are not cleared.
class Linter {
 public:
  explicit Linter(const std::vector<Table>& tables) : tables_(tables) {}

  std::vector<std::string> Run() {
    // Every table is read before any reference is followed, because an options record names
    // layouts from a table that comes after its own.
    for (std::size_t t = 0; t < tables_.size() && t < 4; ++t) ReadTable(int(t));
    for (std::size_t t = 0; t < tables_.size() && t < 4; ++t)
      for (const Group& g : groups_[t]) CheckGroup(int(t), g);
    if (tables_.size() > kSpecs) CheckChains();
    // The passes find faults out of file order, since a chain fault in the specs is noted after
    // the layouts are checked. The stable sort leaves faults at the same offset in the order they
    // were found.
    std::stable_sort(faults_.begin(), faults_.end(),
                     [](const Fault& a, const Fault& b) { return a.table != b.table ? a.table < b.table : a.offset < b.offset; });
    std::vector<std::string> out;
    for (const Fault& f : faults_) {
      const Table& table = tables_[std::size_t(f.table)];
      out.push_back(table.name + ":" + std::to_string(LineOf(table.text, f.offset)) + ": " + f.text);
    }
    return out;
  }

 private:
  void Note(int table, std::string_view at, std::string text) {
    const std::string& whole = tables_[std::size_t(table)].text;
    std::size_t offset = std::size_t(at.data() - whole.data());
    if (at.data() < whole.data() || offset > whole.size()) offset = 0;
    faults_.push_back({table, offset, std::move(text)});
  }
  static std::string Name(int table, int kind, LONG id) {
    return std::string(kWhat[table]) + " " + std::to_string(id) + " of " + std::string(KindKeyword(kind));
  }

  // The records and groups of a table, each id noted once per kind.
  void ReadTable(int t) {
    const std::string& text = tables_[std::size_t(t)].text;
    const KDefRecords records = ReadDefRecords(text);
    for (const KDefRecord& r : records.records) {
      if (r.kind == kNoModelKind) {
        Note(t, r.keyword, "a record whose first line " + Quote(r.keyword) +
                               " names no kind (a keyword alone, ended by a carriage return); its groups are not read");
        continue;
      }
      for (std::string_view g : r.groups) {
        groups_[t].push_back({r.kind, g});
        // Without a space, find gives npos and substr takes the whole group as the id. An id that
        // is not a number is noted later, by CheckId.
        const LONG id = ParseDefNumber(g.substr(0, g.find(' ')));
        // Ids are kept apart by table and kind, so the same number under another kind is no
        // repeat.
        if (!ids_[t][r.kind].insert(id).second)
          Note(t, g, Name(t, r.kind, id) + " is defined again (the program uses the first one)");
        // Only the first definition is stored, so the chain check follows the one the duplicate
        // message says is used.
        if (t == kSpecs && !specs_[r.kind].count(id)) specs_[r.kind][id] = {ReadSpecGroup(g), g};
        // Repeated options groups are all kept, so the layouts named by each of them are checked.
        if (t == kOptions) options_.push_back({r.kind, g});
      }
    }
    if (records.unclosedAt != std::string_view::npos)
      Note(t, std::string_view(text).substr(records.unclosedAt), "a \"<\" without its \">\": nothing after it is read");
  }

  // The first field, a number: the group's id.
  bool CheckId(int t, const Group& g, const std::vector<std::string_view>& fields) {
    // On false CheckGroup stops with the group, so a bad id gives this one fault and no others
    // that build on it.
    if (!fields.empty() && IsDefNumber(fields[0])) return true;
    Note(t, g.text, std::string("a ") + kWhat[t] + " of " + std::string(KindKeyword(g.kind)) + " whose id " +
                        Quote(fields.empty() ? std::string_view() : fields[0]) + " is not a number");
    return false;
  }

  // Fields that must all be numbers, `counts` of them.
  bool CheckNumbers(int t, const Group& g, const std::vector<std::string_view>& fields, std::initializer_list<std::size_t> counts,
                    const char* wanted) {
    // The id is parsed here only to name the group in a message; whether it is a number is tested
    // with the other fields below.
    const LONG id = ParseDefNumber(fields.empty() ? std::string_view() : fields[0]);
    if (std::find(counts.begin(), counts.end(), fields.size()) == counts.end()) {
      Note(t, g.text, Name(t, g.kind, id) + " has " + std::to_string(fields.size()) + " fields: " + wanted);
      return false;
    }
    // Stops at the first bad field, so a group gives at most one fault here. Fields are counted
    // from 1 in the message, which makes the id field 1.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (IsDefNumber(fields[i])) continue;
      Note(t, g.text, Name(t, g.kind, id) + ": field " + std::to_string(i + 1) + " " + Quote(fields[i]) + " is not a number");
      return false;
    }
    return true;
  }

  void CheckGroup(int t, const Group& g) {
    const std::vector<std::string_view> fields = SplitFields(g.text);
    if (!CheckId(t, g, fields)) return;
    switch (t) {
      case kFormats: return CheckFormat(g, fields);
      case kSpecs: return CheckSpec(g, fields);
      case kOptions: return CheckOptions(g, fields);
      default: return CheckLayout(g, fields);
    }
  }

  void CheckFormat(const Group& g, const std::vector<std::string_view>& fields) {
    // The fields are proven to be numbers, and of the right count, before ReadFormatGroup's record
    // is used; otherwise the rectangle tests would judge values that are not in the text.
    if (!CheckNumbers(kFormats, g, fields, {6, 10}, "a format holds 6 numbers (id, picture, drawing rectangle), "
                                                     "or 10 with its monitor column"))
      return;
    const KFormatRecord f = ReadFormatGroup(g.text);
    // Exactly 5 passes: left 10 with right 15 is accepted, right 14 is noted.
    if (f.drawing.right - f.drawing.left < 5 || f.drawing.bottom - f.drawing.top < 5)
      Note(kFormats, g.text, Name(kFormats, g.kind, f.id) + ": the drawing rectangle is smaller than 5 by 5 pixels");
    // A group of 6 fields has no monitor column, so the column is tested only when all 10 are
    // there.
    if (fields.size() == 10 && (f.monitors.right <= f.monitors.left || f.monitors.bottom <= f.monitors.top))
      Note(kFormats, g.text, Name(kFormats, g.kind, f.id) + ": the monitor column is empty");
  }

  void CheckSpec(const Group& g, const std::vector<std::string_view>& fields) {
    const KSpecHead h = ReadSpecGroup(g.text);
    const std::string name = Name(kSpecs, g.kind, h.id);
    if (h.word.empty()) return Note(kSpecs, g.text, name + " has no word after its id (\"range\", \"set\" or a spec's own)");
    // A spec with a word of its own is checked against the fields of its kind, starting after the
    // head. An empty answer from CheckKindFields means no problem.
    if (h.form == KSpecForm::kConcrete) {
      const std::string problem = CheckKindFields(g.text, h.fieldsAt, NumberForm(KindFields(g.kind).specNumbers));
      if (!problem.empty()) Note(kSpecs, g.text, name + ": " + problem);
      return;
    }
    // Fields 0 and 1 are the id and the word, so the numbers of a range or set start at index 2.
    for (std::size_t i = 2; i < fields.size(); ++i) {
      if (IsDefNumber(fields[i])) continue;
      return Note(kSpecs, g.text, name + ": field " + std::to_string(i + 1) + " " + Quote(fields[i]) + " is not a number");
    }
    if (h.form == KSpecForm::kRange) {
      if (fields.size() != 4) return Note(kSpecs, g.text, name + ": a range holds two numbers, its first and last spec id");
      if (h.max < h.min) return Note(kSpecs, g.text, name + ": the range ends before it begins");
      // The difference is taken in 64 bits, since two far apart LONG values would overflow. It is
      // one less than the number of ids: 1 to 1000 gives 999 and passes, 1 to 1001 gives 1000 and
      // is noted.
      if (std::int64_t(h.max) - h.min >= kWidestRange)
        Note(kSpecs, g.text, name + ": the range spans more than " + std::to_string(kWidestRange) + " spec ids");
      return;
    }
    // Compares the fields seen with the members ReadSpecGroup took: "5 set 1 2" has four fields
    // but only member 1, while "5 set 1 2 " has both. A set "5 set 1" gets this fault and the next
    // one.
    if (fields.size() > 2 && h.members.size() < fields.size() - 2)
      Note(kSpecs, g.text, name + ": its last member " + Quote(fields.back()) +
                               " is not followed by a space, so the program does not read it");
    if (h.members.empty()) Note(kSpecs, g.text, name + ": a set without members");
  }

  void CheckOptions(const Group& g, const std::vector<std::string_view>& fields) {
    const KOptionsHead h = ReadOptionsGroup(g.text);
    const std::string name = Name(kOptions, g.kind, h.id);
    // Noted without returning, so the layout list and the kind's own fields are still checked in
    // the same run.
    if (fields.size() < 2 || !IsDefNumber(fields[1]))
      Note(kOptions, g.text, name + ": the interactive flag " + Quote(fields.size() < 2 ? std::string_view() : fields[1]) +
                                 " is not a number");
    if (h.hasLayoutList) CheckLayoutList(g, h, name);
    const std::string problem = CheckKindFields(g.text, h.fieldsAt, KindFields(g.kind).options);
    if (!problem.empty()) Note(kOptions, g.text, name + ": " + problem);
  }

  // The layout list as the program reads it: numbers each followed by a space.
  void CheckLayoutList(const Group& g, const KOptionsHead& h, const std::string& name) {
    const std::string_view list = h.layoutList;
    const KDefScanner ids(list);
    std::size_t i = 0;
    std::string_view field;
    // The loop ends at the first id without a space after it and leaves i at that id's start. For
    // the list "3 4" it reads 3 and stops with i at 2, so the test below quotes "4"; for "3 4 " i
    // reaches the end.
    while (ids.ReadField(i, field, ' ', false)) {
      if (field.empty()) {
        Note(kOptions, g.text, name + ": an empty layout id (two spaces, or a space right after \"(\"), read as layout 0");
      } else if (!IsDefNumber(field)) {
        Note(kOptions, g.text, name + ": the layout id " + Quote(field) + " is not a number");
      }
    }
    if (i < list.size())
      Note(kOptions, g.text, name + ": the layout id " + Quote(list.substr(i)) +
                                 " is not followed by a space, so the program does not read it");
    // A list that ends the group has no character after it, and passes.
    if (h.afterList < g.text.size() && g.text[h.afterList] != ' ')
      Note(kOptions, g.text, name + ": the character after \")\" must be a space (the program skips it)");
  }

  void CheckLayout(const Group& g, const std::vector<std::string_view>& fields) {
    if (!CheckNumbers(kLayouts, g, fields, {7}, "a layout holds 7 numbers (id, picture, text rectangle, value type)"))
      return;
    const KLayoutRecord l = ReadLayoutGroup(g.text);
    if (l.text.right <= l.text.left || l.text.bottom <= l.text.top)
      Note(kLayouts, g.text, Name(kLayouts, g.kind, l.id) + ": the value text's rectangle is empty");
    if (l.valueType < 1) Note(kLayouts, g.text, Name(kLayouts, g.kind, l.id) + ": the value type is below 1");
  }

  // Every layout an options record names, among the kind's layouts.
  void CheckLayoutsNamed() {
    // A kind without layouts gets an empty set from operator[], so every layout its options name
    // is noted. Call this only when the layout table was given.
    for (const Group& g : options_) {
      const KOptionsHead h = ReadOptionsGroup(g.text);
      for (LONG id : h.layoutIds)
        if (!ids_[kLayouts][g.kind].count(id))
          Note(kOptions, g.text, Name(kOptions, g.kind, h.id) + " names layout " + std::to_string(id) +
                                     ", which the kind does not have");
    }
  }

  // The ids a range or set spec may choose.
  static std::vector<LONG> Choices(const KSpecHead& h) {
    if (h.form == KSpecForm::kSet) return h.members;
    std::vector<LONG> ids;
    // A range that is reversed or too wide gives no ids; CheckSpec has noted it already, and its
    // ids are not followed.
    if (h.form == KSpecForm::kRange && h.min <= h.max && std::int64_t(h.max) - h.min < kWidestRange)
      for (std::int64_t id = h.min; id <= h.max; ++id) ids.push_back(LONG(id));
    return ids;
  }

  // The most range and set steps from the spec to a concrete one; -1 on a chain that leads
  // back to a spec already on it.
  int Steps(int kind, LONG id, std::map<LONG, int>& state, std::map<LONG, int>& steps, int depth = 0) {
    // A missing spec counts as 0 steps like a concrete one, because CheckChains notes the missing
    // name itself.
    const auto found = specs_[kind].find(id);
    if (found == specs_[kind].end() || found->second.head.form == KSpecForm::kConcrete) return 0;
    // Far enough to know the chain is too long: no deeper.
    if (depth > kMaxSpecChain) return kMaxSpecChain + 1;
    // State 1 marks a spec on the path being walked, so meeting it again is a loop; state 2 marks
    // a finished one, whose result is reused. A spec not seen yet reads as 0.
    if (state[id] == 1) return -1;
    if (state[id] == 2) return steps[id];
    state[id] = 1;
    int most = 0;
    bool loops = false;
    for (LONG next : Choices(found->second.head)) {
      const int s = Steps(kind, next, state, steps, depth + 1);
      if (s < 0) loops = true;
      most = std::max(most, s);
    }
    state[id] = 2;
    // One step more than the longest choice: if set 5 holds 6 and 7, where 6 is a range of
    // concrete specs and 7 is concrete, 6 gives 1 and 5 gives 2. A choice that loops makes the
    // whole spec -1, so specs that merely lead into a loop are noted as well.
    steps[id] = loops ? -1 : most + 1;
    return steps[id];
  }

  void CheckChains() {
    if (tables_.size() > kLayouts) CheckLayoutsNamed();
    for (int kind = 0; kind < kModelKindCount; ++kind) {
      // Made anew for each kind, since specs of different kinds may share an id, and shared by the
      // specs of one kind so that finished results are reused.
      std::map<LONG, int> state, steps;
      for (const auto& [id, entry] : specs_[kind]) {
        if (entry.head.form == KSpecForm::kConcrete) continue;
        const std::string name = Name(kSpecs, kind, id);
        // The name is looked up with count, not operator[], which would add the missing id to the
        // map this loop is walking.
        for (LONG next : Choices(entry.head))
          if (!specs_[kind].count(next))
            Note(kSpecs, entry.text, name + " names spec " + std::to_string(next) + ", which the kind does not have");
        const int s = Steps(kind, id, state, steps);
        if (s < 0) {
          Note(kSpecs, entry.text, name + ": its ranges and sets can lead back to a spec already on the way");
        } else if (s > kMaxSpecChain) {
          Note(kSpecs, entry.text, name + ": a chain of " + std::to_string(s) + " ranges and sets, more than the " +
                                       std::to_string(kMaxSpecChain) + " the program follows");
        }
      }
    }
  }

  // A reference, not a copy: the views in the members below point into these strings, so the
  // caller's tables must outlive the Linter.
  const std::vector<Table>& tables_;
  std::vector<Group> groups_[4];
  std::map<int, std::set<LONG>> ids_[4];
  std::map<LONG, SpecEntry> specs_[kModelKindCount];
  std::vector<Group> options_;
  std::vector<Fault> faults_;
};

int Lint(const std::vector<std::string>& args, std::ostream& out) {
  // args[0] is the word "lint" itself, so two to five arguments mean one to four tables.
  if (args.size() < 2) throw ToolUsageError("lint needs the tables: FORMATS [SPECS [OPTIONS [LAYOUTS]]]");
  if (args.size() > 5) throw ToolUsageError("lint takes at most four tables");
  std::vector<Table> tables;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::vector<BYTE> bytes = tools::ReadWholeFile(args[i], tools::kMaxTextBytes);
    // The name is kept as typed and becomes the FILE part of each fault.
    tables.push_back({args[i], std::string(bytes.begin(), bytes.end())});
  }
  const std::vector<std::string> faults = LintTables(tables);
  for (const std::string& f : faults) out << f << '\n';
  // The faults are already on the output when this throws; the exception adds the total and makes
  // the command fail.
  if (!faults.empty())
    throw ToolFailure(std::to_string(faults.size()) + (faults.size() == 1 ? " fault" : " faults") + " in the definition tables");
  return 0;
}

}  // namespace

std::vector<std::string> LintTables(const std::vector<Table>& tables) { return Linter(tables).Run(); }

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return tools::RunToolCommand("modeldefs", kHelp, {{"lint", Lint}}, args, out, err);
}

}  // namespace modeldefs
