/*
 * Passes each message to one replaceable handler, or prints it to standard error when none is set.
 */
#include "framework/core/XMessageBox.h"

#include <cstdio>
#include <utility>

namespace {
// Built on first use, so other files' static initializers can already install a handler.
XMessageBoxHandler& Handler() {
  static XMessageBoxHandler handler;
  return handler;
}
}  // namespace

void SetMessageBoxHandler(XMessageBoxHandler handler) { Handler() = std::move(handler); }

int XMessageBox(const XString& text, UINT type) {
  if (Handler()) return Handler()(text, type);
  std::fprintf(stderr, "%s\n", text.c_str());
  return XIDOK;
}

int XMessageBoxById(UINT id, const char* fallback, UINT type) {
  XString text = LoadXString(id);
  if (text.empty() && fallback) text = fallback;
  return XMessageBox(text, type);
}
