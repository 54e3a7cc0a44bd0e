// The program's reading of its setting values meets any values: the input's lines, "N T VALUE",
// write VALUE into the Nth setting the program reads (the switches, tuning and paths of the
// start-up preferences, the maker's older switches, the colour multipliers, the machine's
// speed and gates, the galleries' rings with their authors, the child's stages and rewards),
// as a string (T 's'), a 32-bit number (T 'd', its first four bytes) or a line of nebrix.ini
// behind the registry (T 'i'). Then every reader runs, and what each answers stays within what
// the program relies on.
#include "framework/resources/XColorSettings.h"
#include "framework/settings/XPrefs.h"
#include "platform/base/WinError.h"
#include "platform/machine/FileSystem.h"
#include "platform/machine/Profile.h"
#include "platform/machine/Machine.h"
#include "platform/machine/Registry.h"
#include "platform/testing/TestMachine.h"
#include "shell/application/GalleryRings.h"
#include "shell/resources/ShellStringIds.h"
#include "shell/settings/MachineStore.h"
#include "shell/settings/ShellSettings.h"
#include "shell/settings/WPrefs.h"
#include "framework/services/XUserServices.h"
#include "shell/users/Activities.h"
#include "shell/users/FUserServices.h"
#include "shell/users/Progress.h"
#include "shell/users/SUserList.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Check(bool ok) {
  // Unlike an assertion, abort also works in release builds, and the fuzzer records the input that
  // led to it.
  if (!ok) std::abort();
}

enum class Store { kMachine, kUser, kMaker };
struct Setting {
  Store store;
  UINT section;
  UINT key;           // 0: the name below
  const char* name;   // a key of its own name ("Author 3") or a value under the maker's key
};

// The position in this list is the N of an input line, taken modulo the list's size, so adding or
// moving a setting changes what inputs kept from earlier runs write to.
std::vector<Setting> Settings() {
  using namespace ids;
  std::vector<Setting> s = {
      {Store::kMachine, kSectionSpecial, kFullAccess, nullptr},
      {Store::kMachine, kSectionSpecial, kFullScreen, nullptr},
      {Store::kMachine, kSectionSpecial, kDisplayResolutionSwitcher, nullptr},
      {Store::kMachine, kSectionSpecial, kSkipIntroMovie, nullptr},
      {Store::kMachine, kSectionSpecial, kIgnoreMemoryRequirements, nullptr},
      {Store::kMachine, kSectionSpecial, kIgnoreDirectSound, nullptr},
      {Store::kMachine, kSectionSpecial, kMemoryCeiling, nullptr},
      {Store::kMachine, kSectionSpecial, kSubAllocThreshold, nullptr},
      {Store::kMachine, kSectionSpecial, kFakeLowMemory, nullptr},
      {Store::kMachine, kSpecialSectionId, kRedMultiplierKeyId, nullptr},
      {Store::kMachine, kSpecialSectionId, kGreenMultiplierKeyId, nullptr},
      {Store::kMachine, kSpecialSectionId, kBlueMultiplierKeyId, nullptr},
      {Store::kMachine, kSectionPaths, kInstallPath, nullptr},
      {Store::kMachine, kSectionPaths, kResourcePath, nullptr},
      {Store::kMachine, kSectionPaths, kResourceDirectory, nullptr},
      {Store::kMachine, kSectionGeneral, kSystemSpeed, nullptr},
      {Store::kMachine, kSectionGeneral, kFirstRun, nullptr},
      {Store::kMachine, kSectionGeneral, kEnableTooltips, nullptr},
      {Store::kMachine, kSectionRungways, kAllowAccess, nullptr},
      {Store::kMaker, 0, 0, "AutoResize"},
      {Store::kMaker, 0, 0, "DirectSound"},
      {Store::kUser, kSectionAge, kNumberOfMovies, nullptr},
      {Store::kUser, kSectionAge, kAgeVertexia, nullptr},
      {Store::kUser, kSectionAge, kAgeQuizzara, nullptr},
      {Store::kUser, kSectionAge, kAgeReelix, nullptr},
      {Store::kUser, kSectionAge, kAgeGizmoloft, nullptr},
      {Store::kUser, kSectionAge, kAgeTessellations, nullptr},
      {Store::kUser, kSectionRewards, kRewardSpringTires, nullptr},
      {Store::kUser, kSectionRewards, kRewardRubberBumpers, nullptr},
      {Store::kUser, kSectionRewards, kRewardFishEyes, nullptr},
      {Store::kUser, kSectionRewards, kRewardNightGlasses, nullptr},
      {Store::kUser, kSectionRewards, kRewardXRayVision, nullptr},
  };
  // Slots 0, 1, 7 and 19 lie in the ring of 20, while 20 and -1 are just outside it at either end.
  static const char* kAuthors[] = {"Author 0", "Author 1", "Author 7", "Author 19", "Author 20", "Author -1"};
  for (UINT section : {kSectionReelixArt, kSectionGizmoloftArt, kSectionTessellationsArt}) {
    s.push_back({Store::kMachine, section, kArtCount, nullptr});
    s.push_back({Store::kMachine, section, kArtCurrent, nullptr});
    for (const char* author : kAuthors) s.push_back({Store::kMachine, section, 0, author});
  }
  return s;
}

platform::ScopedTestMachine& Machine() {
  // Made on the first call and left alive to the end of the process, since all inputs share it;
  // the cleaning between inputs is done by the caller.
  static platform::ScopedTestMachine* machine = [] {
    auto* m = new platform::ScopedTestMachine();
    m->machine().SetProgramPath("C:\\NEBRIX\\NEBRIX.EXE");
    OpenMachineStore();
    static FUserServices users;  // the current user's settings file is the users store's
    SetUserServices(&users);
    return m;
  }();
  return *machine;
}

// A type letter without a meaning of its own for the store falls through to the string form: 'i'
// does so for the user's and the maker's settings, and an unknown letter does so for all three
// stores.
void Write(const Setting& s, char type, const std::string& value) {
  XPrefs& store = s.store == Store::kUser ? GetUserPrefs() : GetMachinePrefs();
  if (s.store == Store::kMaker) {
    HKEY key = nullptr;
    if (RegCreateKey(HKEY_LOCAL_MACHINE, "Software\\Orvane", &key) != ERROR_SUCCESS) return;
    // Starting from 0 lets a value shorter than four bytes define the whole number: AB gives
    // 0x4241, or 16961, in little-endian order.
    DWORD number = 0;
    std::memcpy(&number, value.data(), std::min<std::size_t>(value.size(), 4));
    if (type == 'd') {
      RegSetValueEx(key, s.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
    } else {
      RegSetValueEx(key, s.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1));
    }
    RegCloseKey(key);
    return;
  }
  const XString key = s.key ? LoadXString(s.key) : XString(s.name);
  if (type == 'i' && s.store == Store::kMachine) {
    const XString ini = GetMachinePrefs().GetIniPath();
    WritePrivateProfileString(LoadXString(s.section).c_str(), key.c_str(), value.c_str(), ini.c_str());
  } else if (type == 'd') {
    LONG number = 0;
    std::memcpy(&number, value.data(), std::min<std::size_t>(value.size(), 4));
    // SetInt takes a key id, so a number meant for a setting known by name alone, such as an
    // author, is dropped.
    if (s.key) store.SetInt(s.section, s.key, number);
  } else {
    store.SetStringByName(s.section, key, value);
  }
}

void ReadEverything() {
  WPrefs prefs;
  prefs.SetDefaults();
  prefs.Load();
  Check(prefs.MemoryCeiling() >= WPrefs::kMinMemoryCeiling);
  Check(prefs.SubAllocThreshold() >= 0 && prefs.SubAllocThreshold() <= WPrefs::kMaxSubAllocThreshold);
  Check(prefs.DataPath() == prefs.ResourcePath() + prefs.ResourceDirectory());
  Check(!prefs.InstallPath().empty() && prefs.InstallPath().back() == '\\');
  // The drive change comes after the path checks because it alters the path they compare.
  prefs.SetResourceDrive('D');
  Check(prefs.ResourcePath().size() >= 2 && prefs.ResourcePath()[0] == 'D' && prefs.ResourcePath()[1] == ':');

  const XColorMultipliers m = ReadColorMultipliers();
  // The test also fails for a value that is not a number, since comparisons with NaN are false.
  for (float f : {m.red, m.green, m.blue}) Check(f >= 0.1f && f <= 5.0f);

  // Many inputs run in one process, so the cached settings here and the age score below are
  // renewed before they are read; an answer kept from an earlier input could otherwise hide this
  // one's values.
  RefreshCachedSettings();
  const int speed = shell::GetSystemSpeed();
  Check(speed >= 0 && speed <= 4);
  (void)shell::GetAllowRungwayAccess();

  InvalidateAgeScore();
  int sum = 0;
  for (const LONG activity : kScoredActivities) {
    const int level = GetAgeLevel(activity);
    Check(level >= 0 && level <= (activity == kReelixModuleId ? 4 : 3));
    sum += level;
  }
  // The product is repeated in double because the conversion cuts off the fraction: a sum of 15
  // gives about 99.9999976, so 99 and not 100.
  Check(GetAgeScore() == int(double(sum) * double(6.6666665f)));
  // There are five reward settings, and the loop goes one below 0 and one past 4; the answers are
  // not checked, the calls just have to return.
  for (int i = -1; i <= 5; ++i) (void)GetRewardFlag(i);

  for (const LONG activity : kScoredActivities) {
    const LONG base = GetArtBaseId(activity), size = GetArtSlotCount(activity);
    if (size == 0) continue;
    const LONG next = GetNextArtId(activity);
    Check(next >= base && next < base + size);
    for (int count = 1; count <= 5; ++count) {
      for (int index = 0; index < count; ++index) {
        XString author;
        const LONG id = PickGalleryArt(activity, index, count, author);
        // An answer of 0 is accepted because the input lines write settings and no art files for
        // the ring to find.
        Check(id == 0 || (id >= base && id < base + size));
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<Setting> settings = Settings();
  platform::ScopedTestMachine& m = Machine();
  // Every input starts from a fresh machine: no user folders, none of the maker's keys, no ini.
  std::filesystem::remove_all(m.Host("C:\\NEBRIX"));
  RegDeleteKey(HKEY_LOCAL_MACHINE, "Software\\Orvane");
  char windows[MAX_PATH] = {};
  GetWindowsDirectory(windows, MAX_PATH);
  // The ini path is relative, and the profile functions look for such a name in the Windows
  // folder, so the deletion has to name that folder itself.
  DeleteFile((std::string(windows) + "\\" + GetMachinePrefs().GetIniPath()).c_str());
  // The store starts after the wipe, and the user is chosen before the input's lines are written,
  // since user settings go to the current user's file.
  StartUsers(0);
  GetUserList()->SetCurrentUser("Ada");  // her stages and rewards are read
  Check(GetUserList()->IsCurrentUserValid());

  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // The last line needs no newline: when none is found, the rest becomes empty and the loop ends
    // after this line.
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    const std::size_t sp1 = line.find(' ');
    // The type is one character between two spaces. The value after the second space may be empty
    // or hold further spaces; a line without that second space is skipped.
    if (sp1 == std::string_view::npos || sp1 + 2 >= line.size() || line[sp1 + 2] != ' ') continue;
    unsigned n = 0;
    // A character that is no digit counts as 0 and overflow wraps, so whatever N is, it lands in
    // the list: with 56 entries, 62 picks entry 6, the memory ceiling.
    for (char c : line.substr(0, sp1)) n = n * 10 + unsigned(c >= '0' && c <= '9' ? c - '0' : 0);
    Write(settings[n % settings.size()], line[sp1 + 1], std::string(line.substr(sp1 + 3)));
  }
  // Reading waits until all lines are written, so that settings act together, such as a ring's
  // count and its newest slot.
  ReadEverything();
  DeleteUsers();
  return 0;
}
