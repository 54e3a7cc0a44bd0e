// A child's stored rungway text is outside data (the settings file can hold anything): read
// back for each activity it lands on the ladder, saved it reads back the same, and a stored
// form is at most three characters of a letter and digits.
#include "widgets/kit/RungwayProgress.h"

#include "framework/core/XString.h"
#include "framework/services/tests/ShellDouble.h"
#include "framework/settings/XPrefs.h"
#include "framework/settings/XSettingsBackend.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

// The records under test are read for this one valid user, whose access to the rungways is
// allowed.
class ChildShell : public ShellDouble {
 public:
  bool IsCurrentUserValid() override { return true; }
  std::string GetCurrentUserName() override { return "Ada"; }
  std::string GetCurrentUserFolder() override { return "C:\\NEBRIX\\Kid00000"; }
  bool GetAllowRungwayAccess() override { return true; }
};

// Settings are addressed by string ids, so the section (5000) and each activity's key need a name
// here. An id outside the table answers false and leaves the text as it was.
bool RungwayString(UINT id, XString& text) {
  static const std::map<UINT, XString> table = {{5000, "Rungways"},
                                                {6004, "Vertexia Rungway"},
                                                {6005, "Quizzara Rungway"},
                                                {6006, "Gizmoloft Rungway"},
                                                {142, "Allow Access"}};
  auto it = table.find(id);
  if (it == table.end()) return false;
  text = it->second;
  return true;
}

// Aborts instead of using assert, so a broken rule stops the fuzzer on that input in a build with
// NDEBUG as well.
void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckOnTheLadder(const RungwayProgress& progress) {
  const int activity = progress.GetActivity();
  Check(progress.GetTopic() >= 0 && progress.GetTopic() < RungwayProgress::TopicCount(activity));
  Check(progress.GetSlide() >= 0);
  const int slides = RungwayProgress::SlideCount(activity, progress.GetTopic());
  // A topic without slides has to stand at slide 0; the plain range test would turn down even
  // that, as 0 < 0 is false.
  Check(slides == 0 ? progress.GetSlide() == 0 : progress.GetSlide() < slides);
}

void CheckStoredForm(const XString& text) {
  const std::string form = text.c_str();
  // The empty test comes first so that form[0] is a real character. The cast matters because
  // isupper and isdigit are undefined for a negative char, which bytes from 128 up can be.
  Check(!form.empty() && form.size() <= 3 && std::isupper(static_cast<unsigned char>(form[0])));
  for (std::size_t i = 1; i < form.size(); ++i) Check(std::isdigit(static_cast<unsigned char>(form[i])) != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input has no terminator, so the length stops at the first zero byte or at size, whichever
  // comes first.
  const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  XMemorySettingsBackend store;
  XScopedStringSource strings(RungwayString);
  ChildShell shell;
  SetSettingsBackend(&store);
  SetShellServices(&shell);
  // The same text is tried on each activity, since the number of topics and slides depends on the
  // activity and a rung may exist on one ladder only.
  for (int activity = 0; activity < RungwayProgress::kActivities; ++activity) {
    const UINT key = RungwayProgress::KeyId(activity);
    Check(GetUserPrefs().SetString(5000, key, XString(text.c_str())));
    RungwayProgress progress(activity, false, false);
    progress.Load();
    CheckOnTheLadder(progress);
    Check(progress.Save());
    // The store is read again after Save, so the form check sees what Save left there; the second
    // record then loads that same text.
    CheckStoredForm(GetUserPrefs().GetString(5000, key, ""));
    RungwayProgress again(activity, false, false);
    again.Load();
    Check(again.GetTopic() == progress.GetTopic() && again.GetSlide() == progress.GetSlide());
  }
  // The shell and the store are locals of this call, so both pointers are cleared before the
  // objects go.
  SetShellServices(nullptr);
  SetSettingsBackend(nullptr);
  return 0;
}
