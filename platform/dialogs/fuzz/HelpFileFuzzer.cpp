// The help viewer meets any file: the bytes as the program's help file on a machine of the
// fuzzer's own, opened in the viewer (its read-only text laid out and painted on the headless
// screen) and closed again, or refused with the viewer's message when it cannot be read.
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/dialogs/Help.h"
#include "platform/gdi/Screen.h"
#include "platform/testing/TestMachine.h"
#include "platform/windows/MessageQueue.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace {

struct Setting {
  platform::ScopedTestMachine machine;
  Setting() { platform::SetBackend(std::make_unique<platform::HeadlessBackend>(1000)); }
};

void DispatchReady() {
  MSG m;
  for (int n = 0; n < 1000 && platform::MessageQueue::Current().Peek(m, nullptr, 0, 0, PM_REMOVE); ++n) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  platform::TheScreen().Flush();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setting setting;
  setting.machine.WriteHostFile("C:\\NEBRIX\\HELP.TXT", std::string_view(reinterpret_cast<const char*>(data), size));
  if (!WinHelp(nullptr, "C:\\NEBRIX\\HELP.TXT", HELP_CONTENTS, 0) || platform::HelpViewer() == nullptr) __builtin_trap();
  DispatchReady();
  WinHelp(nullptr, "C:\\NEBRIX\\HELP.TXT", HELP_QUIT, 0);
  DispatchReady();
  if (platform::HelpViewer() != nullptr) __builtin_trap();
  return 0;
}
