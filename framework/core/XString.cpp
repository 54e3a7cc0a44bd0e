#include "framework/core/XString.h"

#include <utility>

namespace {

XStringSource& Source() {
  static XStringSource source;
  return source;
}

bool DefaultSource(UINT, XString&) { return false; }

}  // namespace

XString LoadXString(UINT id) {
  XString text;
  const XStringSource& source = Source();
  const bool found = source ? source(id, text) : DefaultSource(id, text);
  if (!found) text.clear();
  return text;
}

void SetXStringSource(XStringSource source) { Source() = std::move(source); }

XScopedStringSource::XScopedStringSource(XStringSource source) : previous_(Source()) {
  Source() = std::move(source);
}

XScopedStringSource::~XScopedStringSource() { Source() = std::move(previous_); }
