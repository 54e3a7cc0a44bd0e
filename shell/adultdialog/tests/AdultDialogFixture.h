// What the tests of the adult dialog share: the shell's fixture with the users store started
// and a fresh headless backend (its script, its clock, the trace captured) on a true-colour
// screen, so that the colours read back are the colours drawn; script commands and answers for
// the dialogs; the trace lines of a kind; and the machine and user settings read back.
#pragma once
#include "framework/graphics/tests/ScreenScope.h"
#include "framework/settings/XPrefs.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/base/Trace.h"
#include "platform/dialogs/CDialog.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/windows/MessageQueue.h"
#include "shell/users/SUserList.h"
#include "shell/resources/ShellStringIds.h"
#include "shell/tests/ShellFixture.h"
#include "shell/workfiles/tests/WorkFileFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell_tests {

class AdultDialogFixture : public ShellFixture {
 protected:
  AdultDialogFixture() { StartUsers(0); }

  SUserList& Users() { return *GetUserList(); }
  // Adds users and makes the first current, as if that child had signed in.
  void SignIn(const std::vector<std::string>& names) {
    for (const std::string& n : names) ASSERT_GE(Users().FindOrAddUser(n), 0) << n;
    ASSERT_TRUE(Users().SetCurrentUser(names.front()));
  }

  void Script(std::string verb, std::vector<std::string> args) {
    headless_.backend().PushCommand(platform::ScriptCommand{std::move(verb), std::move(args), 1});
  }
  void Answer(const std::string& answer) { headless_.backend().PushAnswer(answer); }
  platform::HeadlessBackend& Backend() { return headless_.backend(); }

  static std::vector<std::string> Lines(const std::string& kind) {
    std::vector<std::string> out;
    for (const std::string& l : platform::Trace::Captured()) {
      if (l.rfind(kind + " ", 0) == 0) out.push_back(l);
    }
    return out;
  }
  static bool HasLine(const std::string& kind, std::initializer_list<platform::TraceField> fields) {
    const std::string want = platform::Trace::Format(kind, fields);
    for (const std::string& l : Lines(kind)) {
      if (l == want) return true;
    }
    return false;
  }

  // A setting of the machine store ("General") and of a user's file, read back from disk.
  std::optional<std::string> General(const std::string& key) const { return StoredString("General", key); }
  std::optional<std::string> UserValue(const std::string& name, const std::string& section,
                                       const std::string& key) {
    const LONG index = GetUserList()->FindUser(name);
    if (index < 0) return std::nullopt;
    const SUser user = GetUserList()->GetUser(index);
    return IniValue(user.folder.Text() + "\\" + name + ".ini", section, key);
  }

  // Takes and dispatches every message ready now, without waiting.
  static void DispatchReady() { platform::testing::ScopedHeadless::DispatchReady(); }

 private:
  platform::testing::ScopedHeadless headless_{kTracedHeadless};
  ScreenScope screen_{false};
};

// The colour of a window's pixel, in its client coordinates.
inline COLORREF PixelOf(CWnd& window, int x, int y) {
  window.UpdateWindow();
  HDC dc = window.GetDC();
  const COLORREF c = GetPixel(dc, x, y);
  window.ReleaseDC(dc);
  return c;
}

}  // namespace shell_tests
