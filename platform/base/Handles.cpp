/*
 * Maps numbers to shared objects under one mutex. AddHandle stores an object, FindHandle gives out
 * a further shared reference, and CloseHandle drops the table's own, so an object found earlier
 * lives on until its last user lets go.
 */
#include "platform/base/Handles.h"

#include "platform/base/WinError.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
std::map<std::uintptr_t, std::shared_ptr<HandleObject>>& Table() {
  static std::map<std::uintptr_t, std::shared_ptr<HandleObject>> table;
  return table;
}
std::uintptr_t g_next = 0x2000;

bool IsPseudoHandle(HANDLE h) {
  const std::intptr_t v = reinterpret_cast<std::intptr_t>(h);
  return v < 0 && v >= -16;
}

}  // namespace

HANDLE AddHandle(std::shared_ptr<HandleObject> object) {
  std::lock_guard lock(g_mutex);
  // Numbers rise by 4 (0x2000, then 0x2004) and closed ones are not put back, so an old handle
  // does not name a newer object.
  const std::uintptr_t h = g_next;
  g_next += 4;
  Table()[h] = std::move(object);
  return reinterpret_cast<HANDLE>(h);
}

std::shared_ptr<HandleObject> FindHandle(HANDLE handle) {
  std::lock_guard lock(g_mutex);
  const auto it = Table().find(reinterpret_cast<std::uintptr_t>(handle));
  return it == Table().end() ? nullptr : it->second;
}

}  // namespace platform

BOOL CloseHandle(HANDLE handle) {
  if (platform::IsPseudoHandle(handle)) return TRUE;
  // Declared outside the lock's scope: a destructor run under g_mutex would deadlock if it used
  // the table.
  std::shared_ptr<platform::HandleObject> object;
  {
    std::lock_guard lock(platform::g_mutex);
    auto& table = platform::Table();
    const auto it = table.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == table.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    object = std::move(it->second);
    table.erase(it);
  }
  return TRUE;  // the object goes here, outside the lock
}
