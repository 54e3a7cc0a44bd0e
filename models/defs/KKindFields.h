// What each kind of model reads after the common fields of its definitions: the numbers of a
// concrete spec, and the numbers ('N') and text arguments ('T', "{ " ... " } ") of an options
// record, in text order. The kinds read their fields in this order; the content tool checks
// the tables against it.
//
// A kind reads a number as the text up to the next space (the last one to the end of the
// group) and a text argument from the "{ " at its position to the matching " } ", so a text
// argument is always followed by a space, also as the last field of a group.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct KKindFields {
  int specNumbers = 0;
  std::string_view options;  // 'N' and 'T', one a field
};

// The fields of a kind 0-10; none for any other number.
KKindFields KindFields(int kind);

// The fields of a group from `at` checked against a form of 'N' and 'T': empty when every
// field is there in its form and nothing but blanks follows, else why not ("field 3 is not a
// number", ...). Numbers count from 1 among the kind's own fields.
std::string CheckKindFields(std::string_view group, std::size_t at, std::string_view form);
// A form of `count` numbers.
std::string NumberForm(int count);
