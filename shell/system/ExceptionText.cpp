/*
 * Fetches an exception's message; a throw while fetching it yields empty text instead.
 */
#include "shell/system/ExceptionText.h"

XString GetExceptionText(const CException& exception) {
  XString text;
  try {
    text = exception.GetErrorMessage();
  } catch (...) {
    return XString();
  }
  if (text.size() > kMaxExceptionText) text.resize(kMaxExceptionText);
  return text;
}
