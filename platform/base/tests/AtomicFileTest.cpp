#include "platform/base/AtomicFile.h"

#include "platform/machine/Registry.h"
#include "platform/testing/TestMachine.h"
#include "platform/base/WinError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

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
  // changes are refused rather than reported as saved.
  fs::create_directories(m.machine().RegistryFile());
  platform::Registry r(m.machine().RegistryFile());
  EXPECT_FALSE(r.LoadError().empty());
  HKEY k = nullptr;
  EXPECT_EQ(r.CreateKey(HKEY_LOCAL_MACHINE, "Software\\Orvane", &k, nullptr), ERROR_CANTWRITE);
  EXPECT_TRUE(fs::is_directory(m.machine().RegistryFile()));
}

}  // namespace
