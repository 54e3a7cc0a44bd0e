#include "platform/machine/InstanceLock.h"

#include "platform/machine/Machine.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <cstdlib>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace platform {
namespace {

// Set by the signal handler, taken by the message loop: the one thing the handler does.
std::atomic<int> g_frontRequests{0};
static_assert(std::atomic<int>::is_always_lock_free);

void OnFrontRequest(int) { g_frontRequests.fetch_add(1, std::memory_order_relaxed); }

constexpr int kFrontSignal = SIGUSR1;

}  // namespace

void ListenForFrontRequests() {
  struct sigaction action {};
  action.sa_handler = OnFrontRequest;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(kFrontSignal, &action, nullptr);
}

bool TakeFrontRequest() { return g_frontRequests.exchange(0, std::memory_order_relaxed) != 0; }

std::string LockFileName(std::string_view name) {
  static const char* kKept = " -_.,()'!&+";
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       (c != 0 && std::strchr(kKept, c) != nullptr);
    if (plain && !(i == 0 && c == '.')) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  if (out.empty()) out = "%";
  constexpr std::size_t kLongest = 100;
  if (out.size() > kLongest) {
    std::uint32_t hash = 2166136261u;  // FNV-1a of the whole name
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char tail[16];
    std::snprintf(tail, sizeof tail, "~%08X", hash);
    out = out.substr(0, kLongest) + tail;
  }
  return out + ".lock";
}

InstanceLock::InstanceLock(const std::string& name)
    : file_(CurrentMachine().Root() / LockFileName(name)), name_(name) {
  // The handler is in place before the lock shows this process as the first copy.
  ListenForFrontRequests();
  fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    error_ = "cannot open " + file_.string() + ": " + std::strerror(errno);
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) error_ = "cannot lock " + file_.string() + ": " + std::strerror(errno);
    return;
  }
  held_ = true;
  const std::string pid = std::to_string(::getpid()) + "\n" + name_ + "\n";
  if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
    error_ = "cannot write " + file_.string() + ": " + std::strerror(errno);
  }
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor
}

int InstanceLock::OwnerProcess() const {
  const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  ::close(fd);
  if (n <= 0) return 0;
  int pid = 0;
  for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
    pid = pid * 10 + (text[i] - '0');
    if (pid > 0x3FFFFFFF) return 0;
  }
  return pid;
}

bool InstanceLock::AskOwnerToFront() const {
  if (held_ || Failed()) return false;
  // The holder writes its number right after it takes the lock: a start that comes in
  // between waits a moment for it.
  int pid = OwnerProcess();
  for (int tries = 0; pid == 0 && tries < 50; ++tries) {
    ::usleep(10000);
    pid = OwnerProcess();
  }
  // The recorded process still holds the lock (it is why this copy could not take it), so the
  // number names it and no other.
  return AskProcessToFront(pid);
}

bool AskProcessToFront(int process) { return process > 1 && process != ::getpid() && ::kill(process, kFrontSignal) == 0; }

int HeldLockNamed(std::string_view name) {
  const std::filesystem::path file = CurrentMachine().Root() / LockFileName(name);
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  char text[512] = {};
  const ssize_t n = held ? ::pread(fd, text, sizeof text - 1, 0) : 0;
  ::close(fd);
  if (n <= 0) return 0;
  const std::string record(text, static_cast<std::size_t>(n));
  const std::size_t nl = record.find('\n');
  if (nl == std::string::npos || record.compare(nl + 1, name.size(), name) != 0 ||
      record.size() < nl + 2 + name.size() || record[nl + 1 + name.size()] != '\n') {
    return 0;
  }
  const int pid = std::atoi(record.c_str());
  return pid > 1 && pid != ::getpid() ? pid : 0;
}

}  // namespace platform
