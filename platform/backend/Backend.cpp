#include "platform/backend/Backend.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace platform {

// The backend in force, the maker of the first one and the watches told of replacements.
class BackendRegistry {
 public:
  static BackendRegistry& Get() {
    static BackendRegistry r;
    return r;
  }

  std::mutex mutex;
  std::unique_ptr<Backend> backend;
  BackendMaker maker = nullptr;
  std::vector<BackendWatch*> watches;

  // Called with the mutex held.
  void Install(std::unique_ptr<Backend> b) {
    // The clock follows the backend: a headless run lives on its virtual clock.
    if (b && b->GetClock().IsVirtual()) {
      SetClock(&b->GetClock());
    } else {
      SetClock(nullptr);
    }
    std::unique_ptr<Backend> old = std::move(backend);
    if (old) {
      for (BackendWatch* w : watches) w->replaced_(*old);
    }
    backend = std::move(b);
    old.reset();
  }
};

BackendWatch::BackendWatch(std::function<void(Backend& leaving)> replaced)
    : replaced_(std::move(replaced)) {
  BackendRegistry& r = BackendRegistry::Get();
  std::lock_guard lock(r.mutex);
  r.watches.push_back(this);
}

BackendWatch::~BackendWatch() {
  BackendRegistry& r = BackendRegistry::Get();
  std::lock_guard lock(r.mutex);
  r.watches.erase(std::remove(r.watches.begin(), r.watches.end(), this), r.watches.end());
}

Backend& CurrentBackend() {
  BackendRegistry& r = BackendRegistry::Get();
  std::lock_guard lock(r.mutex);
  if (!r.backend) {
    if (!r.maker) throw std::logic_error("no backend: the program links no library that makes one");
    // A virtual clock in force before the first backend is a test's: the headless backend
    // made now would put its own clock in its place, and the test's waits and alarms would
    // silently stop counting. The test must make its backend first.
    if (CurrentClock().IsVirtual()) {
      throw std::logic_error(
          "the first backend was asked for while a virtual clock is installed: it would replace that clock; "
          "make the backend (SetBackend or CurrentBackend) before installing the clock");
    }
    r.Install(r.maker());
  }
  return *r.backend;
}

void SetBackend(std::unique_ptr<Backend> backend) {
  BackendRegistry& r = BackendRegistry::Get();
  std::lock_guard lock(r.mutex);
  r.Install(std::move(backend));
}

void SetBackendMaker(BackendMaker maker) {
  BackendRegistry& r = BackendRegistry::Get();
  std::lock_guard lock(r.mutex);
  r.maker = maker;
}

}  // namespace platform
