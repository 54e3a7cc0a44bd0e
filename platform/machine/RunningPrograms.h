// The programs running on a machine folder, seen from any of them. Each program that starts on
// its machine (the default machine of a program, not a test's) registers itself: a file
// "running/<process>.0" in the machine folder that names its program file's Windows path and
// stays locked for as long as the process runs. The system lets the lock go however the process
// ends, so a crashed program never counts as running; the files of ended programs are removed
// by the next look.
//
// The same folder holds claims on files: a file is in use while a program of the folder runs
// from it or holds a claim on it (InUseClaim), which is what the version service reports as a
// file in use (platform/version/). The first start when no program holds the machine is
// also where a recorded restart boots it (platform/machine/Restart.h).
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Machine;

// A claim that a file of the machine is in use, for the claim's lifetime.
class InUseClaim {
 public:
  // `windowsPath` is taken as a full path on the current machine.
  explicit InUseClaim(std::string_view windowsPath);
  ~InUseClaim();
  InUseClaim(const InUseClaim&) = delete;
  InUseClaim& operator=(const InUseClaim&) = delete;
  // False when the claim could not be written (then nothing marks the file).
  bool Held() const { return fd_ >= 0; }

 private:
  std::filesystem::path file_;
  int fd_ = -1;
};

// True when a program of the current machine runs from the file or one holds a claim on it
// (paths compared as Windows compares them).
bool IsFileInUse(std::string_view windowsPath);
// The processes other than this one that run on the current machine (registered or claiming).
std::vector<int> OtherProgramsOnMachine();

// Registers this process on `machine` as running from its program path, and boots the machine
// when a restart is recorded and no other program holds it. Called once, by the default
// machine of a program.
void StartProgramOnMachine(Machine& machine);

}  // namespace platform
