// What the file and path tests share: a recorder of the message boxes shown and the cause of
// the file exception a call throws.
#pragma once
#include "framework/core/XMessageBox.h"
#include "platform/base/Exceptions.h"

#include <functional>
#include <vector>

namespace core_tests {

// Records the message boxes shown.
class MessageBoxes {
 public:
  MessageBoxes() {
    SetMessageBoxHandler([this](const XString& text, UINT type) {
      shown.push_back(text);
      types.push_back(type);
      return XIDOK;
    });
  }
  ~MessageBoxes() { SetMessageBoxHandler(nullptr); }
  std::vector<XString> shown;
  std::vector<UINT> types;
};

// The cause of the CFileException f throws, or -1 when it throws none.
inline int CauseOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const CFileException& e) {
    return e.m_cause;
  }
  return -1;
}

}  // namespace core_tests
