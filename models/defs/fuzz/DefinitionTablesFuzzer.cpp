// The definition tables' readers on any text: the outer form, then every group read as each of
// the four tables and checked against every kind's own fields.
#include "models/defs/KDefinitionTables.h"
#include "models/defs/KKindFields.h"
#include "models/defs/KModelKind.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const KDefRecords records = ReadDefRecords(text);
  for (const KDefRecord& record : records.records) {
    for (std::string_view group : record.groups) {
      ReadFormatGroup(group);
      ReadLayoutGroup(group);
      const KSpecHead spec = ReadSpecGroup(group);
      const KOptionsHead options = ReadOptionsGroup(group);
      const KKindFields fields = KindFields(record.kind);
      CheckKindFields(group, spec.fieldsAt, NumberForm(fields.specNumbers));
      CheckKindFields(group, options.fieldsAt, fields.options);
    }
  }
  std::size_t p = 0;
  ReadReferenceKeyword(text, p);
  KModelReference reference;
  ReadReferenceIds(text, p, reference);
  return 0;
}
