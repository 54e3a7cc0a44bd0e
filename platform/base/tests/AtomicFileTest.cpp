#include "platform/base/AtomicFile.h"

#include "platform/machine/Registry.h"
#include "platform/testing/TestMachine.h"
#include "platform/base/WinError.h"

#include <gtest/gtest.h>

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

}  // namespace
