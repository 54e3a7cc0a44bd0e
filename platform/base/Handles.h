// The process's table of kernel object handles (processes and their threads today): each handle
// stands for an object of the table until CloseHandle. Pseudo handles (GetCurrentProcess and
// the like, small negative values) stand for nothing to close.
#pragma once
#include "platform/base/WinTypes.h"

#include <memory>

namespace platform {

class HandleObject {
 public:
  virtual ~HandleObject() = default;
};

// The object's new handle.
HANDLE AddHandle(std::shared_ptr<HandleObject> object);
// The object a handle stands for, or null.
std::shared_ptr<HandleObject> FindHandle(HANDLE handle);
template <class T>
std::shared_ptr<T> FindHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(FindHandle(handle));
}

}  // namespace platform

// Closes a handle of the table (TRUE also for a pseudo handle); FALSE with
// ERROR_INVALID_HANDLE for anything else.
BOOL CloseHandle(HANDLE handle);
