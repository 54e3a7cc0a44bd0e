#include "platform/base/AtomicFile.h"

#include "platform/machine/Registry.h"
#include "platform/testing/TestMachine.h"
#include "platform/base/WinError.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(AtomicFile, ReplacesWholeOrLeavesTheOldFile) {
  platform::ScopedTestMachine m;
  const fs::path file = m.Root() / "state.txt";
  ASSERT_EQ(platform::WriteFileAtomically(file, "old"), 0);
  ASSERT_EQ(platform::WriteFileAtomically(file, "new contents"), 0);
  EXPECT_EQ(ReadAll(file), "new contents");
  // A target that cannot be replaced stays as it was, and no temporary file is left.
  const fs::path dir = m.Root() / "folder";
  fs::create_directories(dir / "inside");
  EXPECT_NE(platform::WriteFileAtomically(dir, "x"), 0);
  EXPECT_TRUE(fs::is_directory(dir / "inside"));
  EXPECT_NE(platform::WriteFileAtomically(m.Root() / "missing" / "f", "x"), 0);
  for (const auto& e : fs::directory_iterator(m.Root())) {
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  }
}

// A new file goes in only where there is none, even one that appeared after the caller looked;
// the temporary file goes either way.
TEST(AtomicFile, ANewFileNeverReplacesOne) {
  platform::ScopedTestMachine m;
  const fs::path file = m.Root() / "new.txt";
  const fs::path first = platform::TemporaryPathFor(file);
  std::ofstream(first) << "first";
  ASSERT_EQ(platform::CommitNewFile(first, file), 0);
  const fs::path second = platform::TemporaryPathFor(file);
  EXPECT_NE(second, first);
  std::ofstream(second) << "second";
  EXPECT_EQ(platform::CommitNewFile(second, file), EEXIST);
  EXPECT_EQ(ReadAll(file), "first");
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
}

TEST(AtomicFile, ARegistryThatCannotBeSavedSaysSo) {
  platform::ScopedTestMachine m;
  // The registry's file is in the way (a folder): nothing can be read or kept aside, so
  // changes are refused rather than reported as saved. (A fresh machine's registry file is
  // made with the machine: it goes first.)
  fs::remove(m.machine().RegistryFile());
  fs::create_directories(m.machine().RegistryFile());
  platform::Registry r(m.machine().RegistryFile());
  EXPECT_FALSE(r.LoadError().empty());
  HKEY k = nullptr;
  EXPECT_EQ(r.CreateKey(HKEY_LOCAL_MACHINE, "Software\\Orvane", &k, nullptr), ERROR_CANTWRITE);
  EXPECT_TRUE(fs::is_directory(m.machine().RegistryFile()));
}

TEST(AtomicFile, TemporaryNamesAreExactlyTheWritersOwn) {
  const std::string own = fs::path(platform::TemporaryPathFor("registry.dat")).string();
  EXPECT_TRUE(platform::IsTemporaryName(own)) << own;
  struct Case {
    const char* name;
    bool temporary;
  };
  const Case cases[] = {
      {"registry.dat.tmp123-0", true},  {"ORVNKID.INI.tmp7-42", true}, {"a.tmp1-2.tmp3-4", true},
      {".tmp123-0", false},             {"registry.dat", false},       {"notes.tmp", false},
      {"notes.tmp12", false},           {"notes.tmp12-", false},       {"notes.tmp-3", false},
      {"notes.tmp12-3x", false},        {"notes.tmpx-3", false},       {"notes.TMP12-3", false},
      {"notes.tmp12-3.bak", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::IsTemporaryName(c.name), c.temporary) << c.name;
}

// What a killed writer left is swept from every folder of the machine; a file of this process,
// of a process that still runs, or that only looks like one is left alone.
TEST(AtomicFile, TheSweepRemovesOnlyWhatDeadWritersLeft) {
  platform::ScopedTestMachine m;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string dead = std::to_string(child), self = std::to_string(::getpid()),
                    alive = std::to_string(::getppid());
  const std::vector<std::string> left = {"registry.dat.tmp" + dead + "-3", "hd/NEBRIX/Kid00001/ORVNKID.INI.tmp" + dead + "-0"};
  const std::vector<std::string> kept = {"hd/WINDOWS/nebrix.ini.tmp" + self + "-0", "registry.dat.tmp" + alive + "-1",
                                         "hd/notes.tmp",  "hd/NEBRIX/Kid00001/Kid.tmp" + dead, "hd/x.tmp" + dead + "-1.bak"};
  for (const std::string& f : left) {
    fs::create_directories((m.Root() / f).parent_path());
    std::ofstream(m.Root() / f) << "half";
  }
  for (const std::string& f : kept) {
    fs::create_directories((m.Root() / f).parent_path());
    std::ofstream(m.Root() / f) << "keep";
  }
  fs::create_directories(m.Root() / ("hd/folder.tmp" + dead + "-2"));
  std::vector<fs::path> removed = platform::RemoveLeftTemporaryFiles(m.Root());
  std::sort(removed.begin(), removed.end());
  std::vector<fs::path> expected = {m.Root() / left[0], m.Root() / left[1]};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(removed, expected);
  for (const std::string& f : left) EXPECT_FALSE(fs::exists(m.Root() / f)) << f;
  for (const std::string& f : kept) EXPECT_EQ(ReadAll(m.Root() / f), "keep") << f;
  EXPECT_TRUE(fs::is_directory(m.Root() / ("hd/folder.tmp" + dead + "-2")));
  EXPECT_TRUE(platform::RemoveLeftTemporaryFiles(m.Root() / "missing").empty());
}

}  // namespace
