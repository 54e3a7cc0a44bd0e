#include "platform/machine/RunningPrograms.h"

#include "platform/machine/Machine.h"
#include "platform/machine/Restart.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

namespace fs = std::filesystem;

namespace platform {
namespace {

std::atomic<int> g_nextClaim{1};

fs::path RunningFolder(const Machine& m) { return m.Root() / "running"; }

// The Windows path as the machine spells it (a path that cannot be mapped stays as given).
std::string FullWindowsPath(std::string_view path) {
  const MappedPath m = CurrentMachine().Map(path);
  return m.ok() ? m.windowsPath : std::string(path);
}

constexpr const char* kNewSuffix = ".new";

// Makes "running/<pid>.<n>", locked, holding `path`; answers its descriptor (-1 on failure). It
// is written and locked under another name first, so that no look ever finds it unlocked.
int WriteLockedEntry(const fs::path& file, const std::string& path) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  const fs::path making = file.string() + kNewSuffix;
  const int fd = ::open(making.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  const std::string text = path + "\n";
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
      ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
      ::rename(making.c_str(), file.c_str()) != 0) {
    ::unlink(making.c_str());
    ::close(fd);
    return -1;
  }
  return fd;
}

struct Entry {
  int process = 0;
  std::string path;
};

// The entries of live processes; entries nobody holds any more are removed.
std::vector<Entry> LiveEntries(const Machine& m) {
  std::vector<Entry> live;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(RunningFolder(m), ec)) {
    const std::string name = e.path().filename().string();
    if (name.ends_with(kNewSuffix)) continue;
    const int fd = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!held) {
      // Removed under the lock, so that a process that is just making it is not robbed of it.
      fs::remove(e.path(), ec);
      ::close(fd);
      continue;
    }
    ::close(fd);
    Entry entry;
    entry.process = std::atoi(name.c_str());
    std::ifstream in(e.path());
    std::getline(in, entry.path);
    live.push_back(std::move(entry));
  }
  return live;
}

}  // namespace

InUseClaim::InUseClaim(std::string_view windowsPath) {
  Machine& m = CurrentMachine();
  file_ = RunningFolder(m) / (std::to_string(::getpid()) + "." + std::to_string(g_nextClaim.fetch_add(1)));
  fd_ = WriteLockedEntry(file_, FullWindowsPath(windowsPath));
}

InUseClaim::~InUseClaim() {
  if (fd_ < 0) return;
  std::error_code ec;
  fs::remove(file_, ec);
  ::close(fd_);
}

bool IsFileInUse(std::string_view windowsPath) {
  const std::string path = FullWindowsPath(windowsPath);
  for (const Entry& e : LiveEntries(CurrentMachine())) {
    if (NamesEqual(e.path, path)) return true;
  }
  return false;
}

std::vector<int> OtherProgramsOnMachine() {
  std::set<int> others;
  for (const Entry& e : LiveEntries(CurrentMachine())) {
    if (e.process != ::getpid()) others.insert(e.process);
  }
  return {others.begin(), others.end()};
}

void StartProgramOnMachine(Machine& machine) {
  // One start at a time looks at the others and boots: two programs started together never
  // both boot the machine.
  const fs::path gate = machine.Root() / "machine.lock";
  const int gateFd = ::open(gate.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (gateFd >= 0) ::flock(gateFd, LOCK_EX);
  // The registration stays open (and locked) until the process ends.
  const std::string path = machine.ProgramPath();
  WriteLockedEntry(RunningFolder(machine) / (std::to_string(::getpid()) + ".0"), path);
  bool alone = true;
  for (const Entry& e : LiveEntries(machine)) alone = alone && e.process == ::getpid();
  if (alone && RestartIsRecorded(machine)) BootMachine(machine);
  if (gateFd >= 0) ::close(gateFd);
}

}  // namespace platform
