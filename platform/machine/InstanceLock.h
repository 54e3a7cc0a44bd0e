// One running copy of a program per machine folder. The first copy holds a lock on a file in
// the machine folder ("<name>.lock", which records its process id and the name) for as long as
// it runs; the system lets the lock go when the process ends, however it ends, so a crash never
// keeps a later start out. A second copy finds the lock held and asks the first copy to come to
// the front (a signal to the recorded process), which the first copy sees with
// TakeFrontRequest. A lock that cannot be taken at all (its path is a folder, the machine folder
// cannot be written) holds no one back: the caller must not run as if it were the first copy.
//
// The name is the title of the program's main window, so that a program may ask whether a
// window of that title is up in another program of the machine folder (HeldLockNamed, and
// platform/windows/ProgramWindows.h). Any text may be a name: it becomes a safe file name
// (LockFileName).
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class InstanceLock {
 public:
  // Takes the lock named `name` in the machine folder; check Held().
  explicit InstanceLock(const std::string& name);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when this process holds the lock (it is the first copy); false when another process
  // does, or when the lock could not be taken (Failed()).
  bool Held() const { return held_; }
  // The lock file could not be opened or locked: Error() names the file and the reason.
  bool Failed() const { return !held_ && !error_.empty(); }
  // Why the lock failed; or, while it is held, why its file does not name this process (a
  // second copy then cannot ask it to the front).
  const std::string& Error() const { return error_; }
  const std::filesystem::path& File() const { return file_; }
  // The process that holds the lock, as its file records it (0 when unknown).
  int OwnerProcess() const;
  // Asks the holder to come to the front; false when it could not be told.
  bool AskOwnerToFront() const;

 private:
  std::filesystem::path file_;
  std::string name_;
  int fd_ = -1;
  bool held_ = false;
  std::string error_;
};

// True once for every request to come to the front that reached this process since the last
// call (safe to poll from the message loop).
bool TakeFrontRequest();

// The file name of a lock's name: letters, digits, blanks and "-_.,()'!&+" as they are, every
// other byte as %XX, a leading dot too; a name of more than 100 such characters is cut and
// ended with a hash of the whole ("~1A2B3C4D"), then ".lock".
std::string LockFileName(std::string_view name);
// The process other than this one that holds the lock named `name` on the current machine, or
// 0 (a lock file of that name nobody holds, or whose recorded name differs).
int HeldLockNamed(std::string_view name);
// Asks another process of the machine to come to the front (the request TakeFrontRequest takes).
bool AskProcessToFront(int process);
// Makes the process listen for such requests (InstanceLock does it when it takes the lock).
void ListenForFrontRequests();

}  // namespace platform
