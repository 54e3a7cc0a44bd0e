/*
 * Finds texts by id through one replaceable source: LoadXString asks the installed function, or
 * the program's string table when none is installed. Scoped sources must end in reverse order,
 * since each puts back the one it found.
 */
#include "framework/core/XString.h"

#include "platform/machine/ExeResources.h"

#include <utility>

namespace {

XStringSource& Source() {
  static XStringSource source;
  return source;
}

// The running program's string table.
bool DefaultSource(UINT id, XString& text) {
  std::optional<std::string> s = platform::FindExeString(id);
  if (!s) return false;
  text = std::move(*s);
  return true;
}

}  // namespace

XString LoadXString(UINT id) {
  XString text;
  const XStringSource& source = Source();
  const bool found = source ? source(id, text) : DefaultSource(id, text);
  // Drops whatever a source wrote before it answered false.
  if (!found) text.clear();
  return text;
}

void SetXStringSource(XStringSource source) { Source() = std::move(source); }

XScopedStringSource::XScopedStringSource(XStringSource source) : previous_(Source()) {
  Source() = std::move(source);
}

XScopedStringSource::~XScopedStringSource() { Source() = std::move(previous_); }
