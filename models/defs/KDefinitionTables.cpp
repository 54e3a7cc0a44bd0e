/*
 * Turns table text into records in two stages. The text is first split into records and their
 * groups, then a reader for each table takes one group apart field by field, moving a single
 * position from left to right. The order of the reads is therefore the order of the columns.
 * Keywords, words and groups are views into the caller's text, which must outlive the records.
 * Missing fields read as 0 and raise no error.
 */
#include "models/defs/KDefinitionTables.h"

#include "models/defs/KDefScanner.h"
#include "models/defs/KModelKind.h"

KDefRecords ReadDefRecords(std::string_view text) {
  KDefRecords out;
  const KDefScanner table(text);
  std::size_t p = 0;
  std::string_view body;
  for (;;) {
    // Kept because a failed search moves p past the unclosed "<"; for "<a" p becomes 1, while the
    // offset to report is 0.
    const std::size_t before = p;
    if (!table.FindDelimited(p, "<", ">", body)) {
      // Either no "<" is left, or the next one has no ">".
      out.unclosedAt = text.find('<', before);
      break;
    }
    KDefRecord record;
    const KDefScanner scanner(body);
    std::size_t q = 0;
    std::string_view keyword;
    // Without a carriage return the whole body becomes the keyword and no groups are left to read.
    if (scanner.ReadLine(q, keyword, true)) record.keyword = keyword;
    record.kind = KindFromKeyword(record.keyword);
    std::string_view group;
    while (scanner.FindDelimited(q, "{", "}", group)) record.groups.push_back(group);
    out.records.push_back(std::move(record));
  }
  return out;
}

namespace {

// The next field as a number: up to the next space, the last one to the end of the group.
LONG Next(const KDefScanner& s, std::size_t& p) {
  LONG value = 0;
  s.ReadNumber(p, value, ' ', true);
  return value;
}

KDefRect NextRect(const KDefScanner& s, std::size_t& p) {
  KDefRect r;
  r.left = Next(s, p);
  r.top = Next(s, p);
  r.right = Next(s, p);
  r.bottom = Next(s, p);
  return r;
}

}  // namespace

KFormatRecord ReadFormatGroup(std::string_view group) {
  const KDefScanner s(group);
  std::size_t p = 0;
  KFormatRecord f;
  f.id = Next(s, p);
  f.pictureId = Next(s, p);
  f.drawing.left = Next(s, p);
  f.drawing.top = Next(s, p);
  f.drawing.right = Next(s, p);
  std::string_view field;
  // A refused read moves nothing, so when no space follows the bottom, the same field is read
  // again up to the group's end. In "1 382000 10 8 214 112" that gives 112 and no monitor column.
  if (!s.ReadField(p, field, ' ', false)) {
    f.drawing.bottom = Next(s, p);
    return f;
  }
  f.drawing.bottom = ParseDefNumber(field);
  // The monitor column only when the field after the drawing is followed by a space too.
  std::size_t q = p;
  if (!s.ReadField(q, field, ' ', false)) return f;
  f.monitors.left = ParseDefNumber(field);
  f.monitors.top = Next(s, q);
  f.monitors.right = Next(s, q);
  f.monitors.bottom = Next(s, q);
  return f;
}

KSpecHead ReadSpecGroup(std::string_view group) {
  const KDefScanner s(group);
  std::size_t p = 0;
  KSpecHead h;
  h.id = Next(s, p);
  s.ReadField(p, h.word, ' ', true);
  if (h.word == "range") {
    h.form = KSpecForm::kRange;
    h.min = Next(s, p);
    h.max = Next(s, p);
  } else if (h.word == "set") {
    h.form = KSpecForm::kSet;
    LONG member = 0;
    while (s.ReadNumber(p, member, ' ', false)) h.members.push_back(member);
  } else {
    h.form = KSpecForm::kConcrete;
  }
  // For "1 point 20 30" this is 8, the offset of the "2" in "20".
  h.fieldsAt = p;
  return h;
}

KOptionsHead ReadOptionsGroup(std::string_view group) {
  const KDefScanner s(group);
  std::size_t p = 0;
  KOptionsHead h;
  h.id = Next(s, p);
  h.interactive = Next(s, p);
  // Stands as the answer when no closed pair of parentheses follows.
  h.fieldsAt = p;
  std::string_view list;
  std::size_t q = p;
  if (!s.FindDelimited(q, "(", ")", list)) return h;
  h.hasLayoutList = true;
  h.layoutList = list;
  h.afterList = q;
  const KDefScanner ids(list);
  std::size_t i = 0;
  LONG id = 0;
  while (ids.ReadNumber(i, id, ' ', false)) h.layoutIds.push_back(id);
  // One more character after the closing parenthesis (the space before the kind's fields).
  h.fieldsAt = q + 1 < group.size() ? q + 1 : group.size();
  return h;
}

KLayoutRecord ReadLayoutGroup(std::string_view group) {
  const KDefScanner s(group);
  std::size_t p = 0;
  KLayoutRecord l;
  l.id = Next(s, p);
  l.pictureId = Next(s, p);
  l.text = NextRect(s, p);
  l.valueType = Next(s, p);
  return l;
}

// For "angle 1 2 3" p goes from 0 to 6, where ReadReferenceIds must start.
std::string_view ReadReferenceKeyword(std::string_view text, std::size_t& p) {
  std::string_view keyword;
  KDefScanner(text).ReadField(p, keyword, ' ', true);
  return keyword;
}

void ReadReferenceIds(std::string_view text, std::size_t& p, KModelReference& out) {
  const KDefScanner s(text);
  out.formatId = Next(s, p);
  out.specId = Next(s, p);
  out.optionsId = Next(s, p);
}
