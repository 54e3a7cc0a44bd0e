// The four definition tables of the geometry models, read from their text: the display
// formats, the specs, the options and the monitor layouts of every kind. Bytes in, records out;
// nothing here knows a window or a resource, so the content tool that checks the tables links
// it alone.
//
// The outer form all four share: records between "<" and ">" (nesting counted; text outside
// them is a comment), each opened by a line that holds a kind's keyword alone (up to the first
// carriage return), then one definition per group between "{" and "}" (nesting counted; text
// between groups is a comment). Inside a group fields are separated by single spaces; two
// spaces make an empty field, and a field that is not a number reads as 0.
//
//   formats   {id picture left top right bottom [left top right bottom]}  drawing rectangle,
//             then the monitor column when the drawing's bottom and the field after it are
//             each followed by a space
//   specs     {id range min max}, {id set member member ... } (every member followed by a
//             space), or {id word fields...}: a concrete spec of the kind (its fields are the
//             kind's own, read from the character after the word)
//   options   {id interactive (layout layout ... ) fields...}: the layout ids are the numbers
//             followed by a space inside the parentheses; the kind's own fields start one
//             character after ")" (after the interactive flag without parentheses)
//   layouts   {id picture left top right bottom valueType}
#pragma once
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <string_view>
#include <vector>

// How far the program follows a chain of range and set specs before it gives up on it: a
// chain that needs more steps resolves to no spec.
inline constexpr int kMaxSpecChain = 16;

struct KDefRect {
  LONG left = 0, top = 0, right = 0, bottom = 0;

  bool IsZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  friend bool operator==(const KDefRect&, const KDefRect&) = default;
};

// One record of a table: its kind (kNoModelKind when its first line names none), its first
// line, and its groups in text order.
struct KDefRecord {
  int kind = -1;
  std::string_view keyword;
  std::vector<std::string_view> groups;
};

// Every record of a table text, in text order. A "<" without its ">" ends the reading; its
// offset goes to unclosedAt (npos when every record is closed).
struct KDefRecords {
  std::vector<KDefRecord> records;
  std::size_t unclosedAt = std::string_view::npos;
};
KDefRecords ReadDefRecords(std::string_view text);

struct KFormatRecord {
  LONG id = 0;
  LONG pictureId = 0;
  KDefRect drawing;
  KDefRect monitors;  // all 0: no monitor column
};
KFormatRecord ReadFormatGroup(std::string_view group);

enum class KSpecForm { kRange, kSet, kConcrete };

// A spec group up to the kind's own fields.
struct KSpecHead {
  LONG id = 0;
  std::string_view word;
  KSpecForm form = KSpecForm::kConcrete;
  LONG min = 0, max = 0;          // a range
  std::vector<LONG> members;      // a set
  std::size_t fieldsAt = 0;       // a concrete spec: where its kind's fields start in the group
};
KSpecHead ReadSpecGroup(std::string_view group);

// An options group up to the kind's own fields.
struct KOptionsHead {
  LONG id = 0;
  LONG interactive = 0;
  bool hasLayoutList = false;
  std::string_view layoutList;  // the text between the parentheses
  std::size_t afterList = 0;    // just past the ")"
  std::vector<LONG> layoutIds;
  std::size_t fieldsAt = 0;     // where the kind's own fields start in the group
};
KOptionsHead ReadOptionsGroup(std::string_view group);

struct KLayoutRecord {
  LONG id = 0;
  LONG pictureId = 0;
  KDefRect text;  // the value text's rectangle, relative to the monitor's position
  LONG valueType = 0;
};
KLayoutRecord ReadLayoutGroup(std::string_view group);

// A model reference of a page text: kind keyword, format id, spec id and options id separated by
// single spaces, the last field running to the end of the text.
struct KModelReference {
  LONG formatId = 0, specId = 0, optionsId = 0;
};
// The keyword alone, from p (moved past it).
std::string_view ReadReferenceKeyword(std::string_view text, std::size_t& p);
// The three ids after the keyword, from p (moved past them).
void ReadReferenceIds(std::string_view text, std::size_t& p, KModelReference& out);
