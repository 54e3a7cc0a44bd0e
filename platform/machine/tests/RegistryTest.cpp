/*
 * Checks the registry calls of the Windows API and the text file that keeps the registry. The
 * fixture tests go through the API on a test machine: they create keys, set, read, list and delete
 * values, then load a second registry from the same file to show that the changes were saved. The
 * RegistryFile tests work on the stored form, with hand-written texts for the parser and with
 * damaged or unusual files. Limits on depth, name length and load time are tested there too.
 * Handles have to be closed by the test that opened them.
 */
#include "platform/machine/Registry.h"

#include "platform/testing/TestMachine.h"
#include "platform/base/WinError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Only changes the pointer type. The length is passed separately by the caller, who decides
// whether the closing zero is counted.
const BYTE* Bytes(const char* s) { return reinterpret_cast<const BYTE*>(s); }

class RegistryTest : public ::testing::Test {
 protected:
  // Opens the key if it exists already, since the disposition is not looked at. The caller closes
  // the handle. EXPECT is used because ASSERT cannot stand in a function that returns a value, so
  // after a failure the handle may be null.
  HKEY Create(HKEY root, const char* path) {
    HKEY k = nullptr;
    DWORD disp = 0;
    EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                             nullptr, &k, &disp),
              ERROR_SUCCESS);
    return k;
  }
  platform::ScopedTestMachine m;
};

TEST_F(RegistryTest, CreateOpenAndTypedValues) {
  // k and again are two handles on one key, opened with different case. Values are set through k
  // and some are read through again, so both must see the same data.
  HKEY k = nullptr;
  DWORD disp = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Vantoro Nebrix Raverazi", 0,
                           nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, &disp),
            ERROR_SUCCESS);
  EXPECT_EQ(disp, REG_CREATED_NEW_KEY);
  HKEY again = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\orvane\\VANTORO NEBRIX RAVERAZI", 0,
                           nullptr, 0, KEY_ALL_ACCESS, nullptr, &again, &disp),
            ERROR_SUCCESS);
  EXPECT_EQ(disp, REG_OPENED_EXISTING_KEY);

  const DWORD seven = 7;
  const BYTE counter[3] = {1, 0, 0xFF};
  // The size is in bytes and includes the zero: "C:\ORVANE" has 9 characters, so 10.
  ASSERT_EQ(RegSetValueEx(k, "Install Path", 0, REG_SZ, Bytes("C:\\ORVANE"), 10), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(k, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seven), 4), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(k, "Counter", 0, REG_BINARY, counter, 3), ERROR_SUCCESS);
  // A string given without its zero is stored with one.
  ASSERT_EQ(RegSetValueEx(k, "NoZero", 0, REG_SZ, Bytes("abc"), 3), ERROR_SUCCESS);

  DWORD type = 0, size = 0;
  // Size probe: no buffer, the size needed.
  EXPECT_EQ(RegQueryValueEx(again, "install path", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 10u);
  char small[4];
  // The size is the buffer's capacity going in and the data's length coming out, so it is set
  // again before each read into a buffer. When 4 bytes are too few for 10, the call fails but
  // still reports the 10 needed.
  size = sizeof small;
  EXPECT_EQ(RegQueryValueEx(again, "Install Path", nullptr, &type, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 10u);
  char buf[32];
  size = sizeof buf;
  EXPECT_EQ(RegQueryValueEx(again, "Install Path", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "C:\\ORVANE");
  DWORD value = 0;
  size = sizeof value;
  EXPECT_EQ(RegQueryValueEx(k, "COUNT", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(value, 7u);
  BYTE bin[8];
  size = sizeof bin;
  EXPECT_EQ(RegQueryValueEx(k, "Counter", nullptr, &type, bin, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(bin[2], 0xFF);
  size = sizeof buf;
  EXPECT_EQ(RegQueryValueEx(k, "NoZero", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
  // Three characters were given, and the added zero makes four.
  EXPECT_EQ(size, 4u);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(RegQueryValueEx(k, "Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // A buffer without a size is refused, as the call could not know how much fits.
  EXPECT_EQ(RegQueryValueEx(k, "Count", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), nullptr),
            ERROR_INVALID_PARAMETER);

  HKEY missing = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Nobody", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  // An empty part in a path, from a leading or doubled backslash, is a malformed path and not
  // merely a key that was not found.
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "\\Software", 0, KEY_READ, &missing), ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\\\Orvane", 0, KEY_READ, &missing), ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  // A closed handle is no longer valid for anything, yet closing k leaves again usable. The
  // predefined root keys can be closed without an error.
  EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegSetValueEx(k, "x", 0, REG_SZ, Bytes("y"), 2), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

// Subkeys come back sorted by name without regard to case, whatever order they were made in.
// Values keep the order in which they were set, and the unnamed one is listed like the others.
TEST_F(RegistryTest, EnumeratesKeysByNameAndValuesInOrder) {
  HKEY k = Create(HKEY_CURRENT_USER, "Software\\Test");
  for (const char* sub : {"zeta", "Alpha", "beta"}) RegCloseKey(Create(k, sub));
  for (const char* name : {"second", "First", ""}) {
    ASSERT_EQ(RegSetValueEx(k, name, 0, REG_SZ, Bytes("v"), 2), ERROR_SUCCESS);
  }
  std::vector<std::string> keys;
  char name[64];
  // Counts up until the call reports no more items. The ASSERT ends the test on any other error,
  // which would otherwise keep the loop running.
  for (DWORD i = 0;; ++i) {
    // n goes in as the buffer size and comes out as the length without the zero, so it must be
    // reset on each round.
    DWORD n = sizeof name;
    const LONG e = RegEnumKeyEx(k, i, name, &n, nullptr, nullptr, nullptr, nullptr);
    if (e == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(e, ERROR_SUCCESS);
    EXPECT_EQ(n, std::strlen(name));
    keys.push_back(name);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "beta", "zeta"}));
  // "Alpha" needs 6 bytes with its zero, so 3 are too few.
  DWORD tiny = 3;
  EXPECT_EQ(RegEnumKeyEx(k, 0, name, &tiny, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  EXPECT_EQ(RegEnumKey(k, 2, name, sizeof name), ERROR_SUCCESS);
  EXPECT_STREQ(name, "zeta");

  std::vector<std::string> values;
  for (DWORD i = 0;; ++i) {
    // With a null data pointer the call still gives the type and the data size, here 2 for "v" and
    // its zero.
    DWORD n = sizeof name, type = 0, size = 0;
    const LONG e = RegEnumValue(k, i, name, &n, nullptr, &type, nullptr, &size);
    if (e == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(e, ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 2u);
    values.push_back(name);
  }
  EXPECT_EQ(values, (std::vector<std::string>{"second", "First", ""}));
  RegCloseKey(k);
}

TEST_F(RegistryTest, DeletingKeysAndValues) {
  HKEY k = Create(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Product\\Deep\\Deeper");
  RegCloseKey(k);
  // Product already exists, because creating Deeper also created the keys above it; this only
  // opens it.
  HKEY product = Create(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Product");
  ASSERT_EQ(RegSetValueEx(product, "Install Path", 0, REG_SZ, Bytes("C:\\P"), 5), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(product, "INSTALL PATH"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(product, "Install Path"), ERROR_FILE_NOT_FOUND);
  HKEY orvane = Create(HKEY_LOCAL_MACHINE, "Software\\Orvane");
  // The whole tree below goes, as on the Windows 95 family.
  EXPECT_EQ(RegDeleteKey(orvane, "product"), ERROR_SUCCESS);
  // A second delete finds nothing, so the first one really removed the key.
  EXPECT_EQ(RegDeleteKey(orvane, "product"), ERROR_FILE_NOT_FOUND);
  HKEY gone = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Product\\Deep", 0, KEY_READ, &gone),
            ERROR_FILE_NOT_FOUND);
  // A handle on a deleted key fails.
  EXPECT_EQ(RegSetValueEx(product, "x", 0, REG_SZ, Bytes("y"), 2), ERROR_KEY_DELETED);
  // A null subkey on a root would mean deleting the root itself, which is refused.
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, nullptr), ERROR_ACCESS_DENIED);
  RegCloseKey(product);
  RegCloseKey(orvane);
}

// The same key is written through one root and read through the other. The value is set with a
// null name and read with an empty one, as both mean the key's unnamed value.
TEST_F(RegistryTest, ClassesRootIsTheMachinesSoftwareClasses) {
  HKEY k = Create(HKEY_CLASSES_ROOT, ".rxm");
  ASSERT_EQ(RegSetValueEx(k, nullptr, 0, REG_SZ, Bytes("Movie"), 6), ERROR_SUCCESS);
  RegCloseKey(k);
  HKEY same = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\.RXM", 0, KEY_READ, &same), ERROR_SUCCESS);
  char buf[16];
  DWORD size = sizeof buf;
  EXPECT_EQ(RegQueryValueEx(same, "", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "Movie");
  RegCloseKey(same);
}

TEST_F(RegistryTest, SurvivesARestartOfTheMachine) {
  HKEY k = Create(HKEY_LOCAL_MACHINE, "Software\\Orvane");
  // These bytes and the value name below hold characters that would upset a line-based text file
  // if stored as they are: a zero, a line feed, blanks, percent signs and a backslash.
  const BYTE odd[] = {0, '%', ' ', '\n', 0xFF};
  ASSERT_EQ(RegSetValueEx(k, "Odd name %\\ =", 0, REG_BINARY, odd, sizeof odd), ERROR_SUCCESS);
  HKEY empty = nullptr;
  // A key without values has to be saved too, or it would vanish on a restart.
  ASSERT_EQ(RegCreateKey(k, "Empty Key", &empty), ERROR_SUCCESS);
  RegCloseKey(empty);
  RegCloseKey(k);
  // A second registry on the same file sees the same keys and values.
  platform::Registry reread(m.machine().RegistryFile());
  EXPECT_TRUE(reread.LoadError().empty());
  HKEY r = nullptr;
  ASSERT_EQ(reread.OpenKey(HKEY_LOCAL_MACHINE, "software\\orvane\\empty key", &r), ERROR_SUCCESS);
  ASSERT_EQ(reread.OpenKey(HKEY_LOCAL_MACHINE, "software\\orvane", &r), ERROR_SUCCESS);
  BYTE buf[8];
  DWORD size = sizeof buf, type = 0;
  ASSERT_EQ(reread.QueryValue(r, "ODD NAME %\\ =", &type, buf, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(std::vector<BYTE>(buf, buf + size), std::vector<BYTE>(odd, odd + sizeof odd));
  // No temporary file is left beside it.
  for (const auto& e : fs::directory_iterator(m.Root())) {
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  }
}

TEST(RegistryFile, DamagedFileIsKeptAsideAndReported) {
  platform::ScopedTestMachine m;
  const fs::path file = m.machine().RegistryFile();
  const std::string damaged = "NEBRIX REGISTRY 1\nK HKEY_LOCAL_MACHINE\\Orvane\nV 1 :x 4g\n";
  std::ofstream(file, std::ios::binary) << damaged;
  platform::Registry r(file);
  // The error names the line, so that someone can find the damage in the kept copy.
  EXPECT_NE(r.LoadError().find("line 3"), std::string::npos) << r.LoadError();
  std::ifstream kept(m.Root() / "registry.bad", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, damaged);
  HKEY k = nullptr;
  EXPECT_EQ(r.OpenKey(HKEY_LOCAL_MACHINE, "Orvane", &k), ERROR_FILE_NOT_FOUND);
}

TEST(RegistryFile, ParserRefusesWhatItDoesNotUnderstand) {
  // A file starts with a header and version line. A K line names a key by its full path, and the V
  // lines after it belong to that key: a type number, a colon with the name, and the data as pairs
  // of hex digits. Each text here breaks one of these rules.
  const char* bad[] = {
      "",
      "NEBRIX REGISTRY 2\n",
      "NEBRIX REGISTRY 1\nV 1 :x 00\n",                       // value before a key
      "NEBRIX REGISTRY 1\nK HKEY_NOWHERE\\x\n",
      "NEBRIX REGISTRY 1\nK HKEY_USERS\\\\x\n",               // empty key name
      "NEBRIX REGISTRY 1\nK HKEY_USERS\\a%2\n",               // cut escape
      "NEBRIX REGISTRY 1\nK HKEY_USERS\nV 1 :x 0\n",         // odd hex
      "NEBRIX REGISTRY 1\nK HKEY_USERS\nV 99999999999 :x 00\n",
      "NEBRIX REGISTRY 1\nK HKEY_USERS\nV 1 x 00\n",
      "NEBRIX REGISTRY 1\nK HKEY_USERS\nV 1 :X 00\nV 1 :x 00\n",  // a value named twice
      "NEBRIX REGISTRY 1\nwhat\n",
  };
  for (const char* text : bad) {
    std::string why;
    // Besides being refused, each text must give a reason, which ends up in front of the user as
    // the load error.
    EXPECT_FALSE(platform::Registry::Parse(text, why)) << text;
    EXPECT_FALSE(why.empty());
  }
  std::string why;
  // CRLF line ends are accepted, %20 stands for a blank, and nothing after the colon means the
  // unnamed value.
  auto tree = platform::Registry::Parse("NEBRIX REGISTRY 1\r\nK HKEY_USERS\\a%20b\r\nV 4 : 01000000\r\n", why);
  ASSERT_TRUE(tree) << why;
  // HKEY_USERS is the third root, and subkeys are stored under their upper-case name, hence "A B"
  // for "a b".
  EXPECT_EQ(tree->roots[2].subkeys.at("A B")->values.at(0).data.size(), 4u);
  // Compares saved texts: what was saved once must come out the same after being read and saved
  // again.
  EXPECT_EQ(platform::Registry::Serialize(*platform::Registry::Parse(platform::Registry::Serialize(*tree), why)),
            platform::Registry::Serialize(*tree));
}

// Keys as deep as Windows allows are kept, saved and read back; deeper ones are refused when
// read and when created, and a file of a 10,000-level key is refused in one line instead of
// overflowing the stack. Saving and taking apart a deep tree need no deep stack.
TEST(RegistryFile, KeysDeeperThanWindowsAllowsAreRefused) {
  // Builds the deepest path allowed, with a backslash before each level so that it can be appended
  // to a root name.
  std::string path;
  for (std::size_t i = 0; i < platform::Registry::kMaxDepth; ++i) path += "\\a";
  std::string why;
  auto tree = platform::Registry::Parse("NEBRIX REGISTRY 1\nK HKEY_USERS" + path + "\nV 4 :x 01000000\n", why);
  ASSERT_TRUE(tree) << why;
  const std::string saved = platform::Registry::Serialize(*tree);
  ASSERT_TRUE(platform::Registry::Parse(saved, why)) << why;
  EXPECT_EQ(platform::Registry::Serialize(*platform::Registry::Parse(saved, why)), saved);

  // 513 is the first depth over the limit; the larger ones would exhaust the stack if the parser
  // or the clean-up went one call deeper per level.
  for (std::size_t depth : {std::size_t(513), std::size_t(10000), std::size_t(30000)}) {
    std::string deep;
    for (std::size_t i = 0; i < depth; ++i) deep += "\\a";
    EXPECT_FALSE(platform::Registry::Parse("NEBRIX REGISTRY 1\nK HKEY_USERS" + deep + "\n", why)) << depth;
    EXPECT_EQ(why, "line 2: a key nested deeper than 512 levels");
  }
  // Length is limited as well as depth: a single name of 256 characters is refused.
  EXPECT_FALSE(platform::Registry::Parse("NEBRIX REGISTRY 1\nK HKEY_USERS\\" + std::string(256, 'n') + "\n", why));
  EXPECT_EQ(why, "line 2: bad key name");

  // A tree far deeper than any file may hold goes without a deep stack.
  {
    // Built by hand to get past the parser's limit. The check is the end of this block, where top
    // is destroyed: freeing each key from within its parent's destructor would nest 200,000 calls.
    platform::Registry::Key top;
    platform::Registry::Key* k = &top;
    for (int i = 0; i < 200000; ++i) {
      auto& slot = k->subkeys["A"];
      slot = std::make_unique<platform::Registry::Key>();
      slot->name = "a";
      k = slot.get();
    }
  }

  platform::ScopedTestMachine m;
  platform::Registry r(m.machine().RegistryFile());
  // The leading backslash is dropped because paths starting with one are refused.
  std::string deepest(path.substr(1));  // 512 levels: allowed
  HKEY k = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(r.CreateKey(HKEY_USERS, deepest.c_str(), &k, &disposition), ERROR_SUCCESS);
  HKEY deeper = nullptr;
  // Depth counts from the root, not from the handle: k is at level 512, so even a one-part path
  // below it would reach 513. The next line tries the same key by its full path.
  EXPECT_EQ(r.CreateKey(k, "b", &deeper, &disposition), ERROR_BAD_PATHNAME);
  EXPECT_EQ(r.CreateKey(HKEY_USERS, (deepest + "\\b").c_str(), &deeper, &disposition), ERROR_BAD_PATHNAME);
  EXPECT_EQ(r.CreateKey(HKEY_USERS, std::string(256, 'n').c_str(), &deeper, &disposition), ERROR_BAD_PATHNAME);
  r.CloseKey(k);
}

// A registry file that is a device or a folder is neither read for ever nor copied aside nor
// written over: the registry starts empty, says so, and saves nothing.
TEST(RegistryFile, ARegistryFileThatIsNotARegularFileIsReportedAndLeftAlone) {
  platform::ScopedTestMachine m;
  const fs::path file = m.machine().RegistryFile();
  // The first pass uses a link to /dev/zero, which never reaches an end when read, the second a
  // folder.
  for (const bool folder : {false, true}) {
    // Removes the link itself, not the device it points to.
    fs::remove_all(file);
    if (folder) {
      fs::create_directories(file);
    } else {
      fs::create_symlink("/dev/zero", file);
    }
    platform::Registry r(file);
    EXPECT_NE(r.LoadError().find("is not a regular file"), std::string::npos) << r.LoadError();
    HKEY k = nullptr;
    DWORD disposition = 0;
    // Creating a key includes saving it, so with nowhere to save the call fails instead of keeping
    // a key that would be lost.
    EXPECT_EQ(r.CreateKey(HKEY_USERS, "x", &k, &disposition), ERROR_CANTWRITE);
    EXPECT_FALSE(fs::exists(m.Root() / "registry.bad"));
    // The link must still be a link: saving by renaming a new file over it would have replaced it.
    EXPECT_EQ(folder ? fs::is_directory(file) : fs::is_symlink(file), true);
  }
  fs::remove_all(file);
}

// A key of many values loads in time that grows with them, not with their square: ten times
// the values take far less than a hundred times as long (the best of two runs each), and a
// name given twice in another case is still found at the end of 10,000 others.
TEST(RegistryFile, ManyValuesInOneKeyLoadInLinearTime) {
  // Writes the given number of distinct values under one key, then the line in last, which lets a
  // test add a duplicate at the very end.
  const auto file = [](int values, const std::string& last) {
    std::string text = "NEBRIX REGISTRY 1\nK HKEY_LOCAL_MACHINE\\Software\\Orvane\n";
    for (int i = 0; i < values; ++i) text += "V 1 :Value" + std::to_string(i) + " 6100\n";
    return text + last;
  };
  // Takes the faster of two runs, since other work on the host can only make a run slower. The
  // clock is read before the tree is destroyed, so freeing it is not counted.
  const auto bestLoadSeconds = [](const std::string& text) {
    double best = 1e9;
    for (int run = 0; run < 2; ++run) {
      const auto start = std::chrono::steady_clock::now();
      std::string why;
      const auto tree = platform::Registry::Parse(text, why);
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      EXPECT_TRUE(tree) << why;
    }
    return best;
  };
  const double small = bestLoadSeconds(file(10000, ""));
  const double large = bestLoadSeconds(file(100000, ""));
  // Ten times the values should take about 10 times as long, or about 100 times if each were
  // compared with all before it. The bound of 20 lies between and leaves room for noise.
  EXPECT_LT(large, 20 * small) << small << " s for 10,000 values, " << large << " s for 100,000";
  std::string why;
  EXPECT_FALSE(platform::Registry::Parse(file(10000, "V 1 :VALUE17 00\n"), why));
  EXPECT_EQ(why, "line 10003: a value named twice");
  EXPECT_FALSE(platform::Registry::Parse(
      "NEBRIX REGISTRY 1\nK HKEY_USERS\\a\nV 1 :x 00\nK HKEY_USERS\\b\nK HKEY_USERS\\A\nV 1 :X 00\n", why));
  EXPECT_EQ(why, "line 6: a value named twice");
}

}  // namespace
