// One running copy a machine folder: the lock, who holds it, the request to come to the front,
// and the system letting the lock go when its holder dies.
#include "platform/machine/InstanceLock.h"

#include "platform/machine/Machine.h"
#include "platform/testing/TestMachine.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(InstanceLock, TheFirstHoldsItAndTheSecondFindsItsHolder) {
  platform::ScopedTestMachine m;
  auto first = std::make_unique<platform::InstanceLock>("Product Title");
  ASSERT_TRUE(first->Held());
  EXPECT_FALSE(first->Failed()) << first->Error();
  EXPECT_EQ(first->File(), m.Root() / "Product Title.lock");
  EXPECT_EQ(first->OwnerProcess(), ::getpid());
  {
    platform::InstanceLock second("Product Title");
    EXPECT_FALSE(second.Held());
    EXPECT_FALSE(second.Failed());
    EXPECT_EQ(second.OwnerProcess(), ::getpid());
    EXPECT_FALSE(second.AskOwnerToFront());  // never this process itself
    platform::InstanceLock other("Another Program");
    EXPECT_TRUE(other.Held());
  }
  first.reset();
  platform::InstanceLock again("Product Title");
  EXPECT_TRUE(again.Held());
}

// A lock that cannot be taken is no lock: a folder in the lock file's place (or a machine folder
// that cannot be written) leaves every copy without it, and the error names the path.
TEST(InstanceLock, ALockThatCannotBeTakenIsNotHeld) {
  platform::ScopedTestMachine m;
  std::filesystem::create_directories(m.Root() / "Product Title.lock");
  platform::InstanceLock first("Product Title");
  EXPECT_FALSE(first.Held());
  ASSERT_TRUE(first.Failed());
  EXPECT_EQ(first.Error(), "cannot open " + (m.Root() / "Product Title.lock").string() + ": Is a directory");
  platform::InstanceLock second("Product Title");
  EXPECT_FALSE(second.Held());
  EXPECT_TRUE(second.Failed());
  EXPECT_FALSE(second.AskOwnerToFront());
}

TEST(InstanceLock, ARequestToComeToTheFrontIsTakenOnce) {
  platform::ListenForFrontRequests();
  platform::TakeFrontRequest();
  EXPECT_FALSE(platform::TakeFrontRequest());
  ASSERT_EQ(::raise(SIGUSR1), 0);
  ASSERT_EQ(::raise(SIGUSR1), 0);
  EXPECT_TRUE(platform::TakeFrontRequest());
  EXPECT_FALSE(platform::TakeFrontRequest());
}

// A holder that dies without a word (killed) leaves the lock free for the next start; while it
// lives, a second copy asks it to come to the front.
TEST(InstanceLock, AKilledHolderLeavesTheLockFree) {
  platform::ScopedTestMachine m;
  const std::string file = (m.Root() / "Crashing.lock").string();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only calls that are safe after a fork: the holder as a crashing copy would hold it.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGUSR1, &ignore, nullptr);
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0644);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    char pid[16];
    int n = 0;
    for (int v = ::getpid(), div = 1000000000; div > 0; div /= 10) {
      if (v / div > 0 || n > 0 || div == 1) pid[n++] = static_cast<char>('0' + (v / div) % 10);
    }
    if (::write(fd, pid, static_cast<size_t>(n)) != n || ::write(ready[1], "x", 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  {
    platform::InstanceLock second("Crashing");
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(second.OwnerProcess(), child);
    EXPECT_TRUE(second.AskOwnerToFront());
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  platform::InstanceLock next("Crashing");
  EXPECT_TRUE(next.Held());
  EXPECT_EQ(next.OwnerProcess(), ::getpid());
}

}  // namespace

namespace {

// Any title may name a lock: its file name is safe, and long titles stay apart.
TEST(InstanceLock, ANameBecomesASafeFileName) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {"Vantoro Nebrix Raverazi", "Vantoro Nebrix Raverazi.lock"},
      {"Welcome To Orvane!", "Welcome To Orvane!.lock"},
      {"../../etc/passwd", "%2E.%2F..%2Fetc%2Fpasswd.lock"},
      {"a/b\\c:d*e?\"f\"\n", "a%2Fb%5Cc%3Ad%2Ae%3F%22f%22%0A.lock"},
      {"", "%.lock"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::LockFileName(c.name), c.file) << c.name;
  const std::string longA(300, 'a');
  std::string longB = longA;
  longB.back() = 'b';
  const std::string a = platform::LockFileName(longA), b = platform::LockFileName(longB);
  EXPECT_EQ(a.size(), 100u + 9u + 5u);
  EXPECT_NE(a, b);
  platform::ScopedTestMachine m;
  platform::InstanceLock lock("Setup: step 1/2");
  EXPECT_TRUE(lock.Held());
  EXPECT_EQ(lock.File(), m.Root() / "Setup%3A step 1%2F2.lock");
  EXPECT_EQ(platform::HeldLockNamed("Setup: step 1/2"), 0);  // this process's own
}

}  // namespace
