// The program's string type and its construction from a string-table id.
#pragma once
#include "platform/base/WinTypes.h"

#include <functional>
#include <string>

using XString = std::string;

// The string-table entry `id` of the running program; empty when there is no such entry.
XString LoadXString(UINT id);

// Where LoadXString takes its texts from. The default reads the running program's string
// table; tests install their own. Answers false when the id has no entry.
using XStringSource = std::function<bool(UINT id, XString& text)>;
void SetXStringSource(XStringSource source);  // an empty function restores the default

// Installs a string source for the lifetime of a scope (tests).
class XScopedStringSource {
 public:
  explicit XScopedStringSource(XStringSource source);
  ~XScopedStringSource();
  XScopedStringSource(const XScopedStringSource&) = delete;
  XScopedStringSource& operator=(const XScopedStringSource&) = delete;

 private:
  XStringSource previous_;
};
