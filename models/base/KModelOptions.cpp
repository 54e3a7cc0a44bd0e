/*
 * Reads the common options fields and hands position back so that a derived Parse can continue
 * from there.
 */
#include "models/base/KModelOptions.h"

#include "models/defs/KDefinitionTables.h"
#include "widgets/text/CTextBuffer.h"

#include <string_view>

std::unique_ptr<KModelOptions> KModelOptions::NewOptions() const { return std::make_unique<KModelOptions>(); }

void KModelOptions::Parse(const CTextBuffer& group, LONG& position) {
  const std::string_view text(group.GetText(), std::size_t(group.GetLength()));
  // Clamped to the text, since substr throws for a start beyond its end.
  const std::size_t from = position < 0 ? 0 : std::min<std::size_t>(std::size_t(position), text.size());
  const KOptionsHead head = ReadOptionsGroup(text.substr(from));
  id_ = head.id;
  interactive_ = head.interactive;
  layoutIds_ = head.layoutIds;
  position = LONG(from + head.fieldsAt);
}
