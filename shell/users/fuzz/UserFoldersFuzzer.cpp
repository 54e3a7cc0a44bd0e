// The users store on what a user folder may hold: the input is the recorded current user (its
// first line) and the text of two users' "ORVNKID.INI" files (the rest, split at a line "--").
// Whatever they say, every listed user has a name the store accepts and a user folder of the
// program folder, the current user is one of them (or there is none), and a rename reads back
// after the next start.
#include "framework/settings/XPrefs.h"
#include "platform/testing/TestMachine.h"
#include "shell/settings/MachineStore.h"
#include "shell/users/SUserList.h"
#include "shell/resources/ShellStringIds.h"
#include "shell/users/UserFolders.h"
#include "shell/users/UserNames.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckStore(const SUserList& users) {
  for (LONG i = 0; i < users.GetCount(); ++i) {
    const SUser user = users.GetUser(i);
    Check(IsAcceptableUserName(user.name));
    Check(NormalizeUserName(user.name) == user.name);
    Check(IsUserFolderOf(user.folder, users.GetProgramFolder()));
  }
  if (shell::IsCurrentUserValid()) {
    bool found = false;
    for (LONG i = 0; i < users.GetCount(); ++i) {
      const SUser user = users.GetUser(i);
      found = found || (user.name == users.GetCurrentUserName() && user.folder == users.GetCurrentUserFolder());
    }
    Check(found);
  }
}

platform::ScopedTestMachine& Machine() {
  static platform::ScopedTestMachine* machine = [] {
    auto* m = new platform::ScopedTestMachine();
    m->machine().SetProgramPath("C:\\NEBRIX\\NEBRIX.EXE");
    OpenMachineStore();
    return m;
  }();
  return *machine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::ScopedTestMachine& m = Machine();
  std::filesystem::remove_all(m.Host("C:\\NEBRIX"));
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t firstLine = text.find('\n');
  const std::string recorded(text.substr(0, firstLine));
  const std::string_view rest = firstLine == std::string_view::npos ? std::string_view() : text.substr(firstLine + 1);
  const size_t split = rest.find("\n--\n");
  m.WriteHostFile("C:\\NEBRIX\\Kid00000\\ORVNKID.INI", rest.substr(0, split));
  if (split != std::string_view::npos) m.WriteHostFile("C:\\NEBRIX\\Kid00002\\ORVNKID.INI", rest.substr(split + 4));
  GetMachinePrefs().SetString(ids::kSectionGeneral, ids::kCurrentUser, recorded);

  StartUsers(0);
  SUserList& users = *GetUserList();
  CheckStore(users);
  Check(users.IsCurrentUserValid());  // the recorded user or the guest

  // The recorded text as a name to sign in with, and as a new name.
  const bool signedIn = users.SetCurrentUser(recorded);
  Check(signedIn == (NormalizeUserName(recorded).empty() || users.FindUser(recorded) >= 0));
  CheckStore(users);
  if (users.GetCount() > 0) {
    const LONG renamed = users.RenameUser(0, recorded);
    CheckStore(users);
    if (renamed >= 0) {
      const XString name = users.GetUser(renamed).name;
      StartUsers(0);
      Check(GetUserList()->FindUser(name) >= 0);
      CheckStore(*GetUserList());
    }
  }
  DeleteUsers();
  return 0;
}
