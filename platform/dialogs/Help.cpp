/*
 * Shows a text file in one modeless viewer window, made on the first call and reused while it
 * stays open. WinHelp reads the whole file before it touches the window, so a failed read leaves
 * an open viewer as it was. Viewer() holds the open window; PostNcDestroy clears it and deletes
 * the object, so the next call makes a new one.
 */
#include "platform/dialogs/Help.h"

#include "platform/base/Trace.h"
#include "platform/dialogs/DialogWindow.h"
#include "platform/machine/CFile.h"
#include "platform/windows/MessageBox.h"

#include <memory>

namespace platform {
namespace {

// One megabyte (1048576 bytes); a larger file is refused with the same message as one that cannot
// be opened.
constexpr std::size_t kMaxHelp = 1 << 20;
constexpr int kTextId = 100;

std::string& Path() {
  static std::string p;
  return p;
}

// The viewer ends itself when it is closed.
class HelpViewerWindow final : public DialogWindow {
 public:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_COMMAND && (LOWORD(static_cast<DWORD>(wParam)) == IDCANCEL || LOWORD(static_cast<DWORD>(wParam)) == IDOK)) {
      // Destroying the window can lead to PostNcDestroy, which deletes this object, so no member
      // is touched afterwards.
      Destroy();
      return 0;
    }
    return DialogWindow::WindowProc(msg, wParam, lParam);
  }
  void PostNcDestroy() override;
};

HelpViewerWindow*& Viewer() {
  static HelpViewerWindow* v = nullptr;
  return v;
}

void HelpViewerWindow::PostNcDestroy() {
  // A viewer that was never stored must not clear the entry of another.
  if (Viewer() == this) Viewer() = nullptr;
  delete this;  // a viewer made by WinHelp lives as long as its window
}

DialogTemplate ViewerTemplate(const std::string& title) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 280;
  t.cy = 200;
  t.caption = title;
  t.items = {
      MakeDialogItem(kEditClass, kTextId, 6, 6, 268, 168, "", WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY),
      MakeDialogItem(kButtonClass, IDCANCEL, 224, 180, 50, 14, "&Close", WS_TABSTOP | BS_DEFPUSHBUTTON),
  };
  return t;
}

// Gives each lone line feed a carriage return, as edit controls break lines at the pair: "a\nb"
// becomes "a\r\nb", while "a\r\nb" stays as it is.
std::string Normalised(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace

void SetHelpFilePath(const std::string& path) { Path() = path; }
const std::string& HelpFilePath() { return Path(); }
Window* HelpViewer() { return Viewer(); }

}  // namespace platform

BOOL WinHelp(HWND owner, const char* helpFile, UINT command, DWORD data) {
  using namespace platform;
  const std::string file = helpFile ? helpFile : "";
  Trace::Line("help", {{"file", file}, {"command", std::to_string(command)}, {"data", std::to_string(data)}});
  // Handled before the file is opened, so the name may be null here; TRUE also when no viewer is
  // open.
  if (command == HELP_QUIT) {
    if (Viewer()) Viewer()->Destroy();
    return TRUE;
  }
  std::string text;
  try {
    CFile f(file.c_str(), CFile::modeRead | CFile::shareDenyNone);
    const auto size = f.GetLength();
    if (size > kMaxHelp) throw CFileException(CFileException::genericException, -1, file);
    text.resize(static_cast<std::size_t>(size));
    // An empty file skips the read and shows an empty text.
    if (!text.empty()) f.Read(text.data(), static_cast<UINT>(text.size()));
  } catch (const CFileException&) {
    MessageBox(owner, "Cannot find the " + file + " file. Do you want to try to find this file yourself?",
               "Help", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  std::string title = file;
  if (auto slash = title.find_last_of('\\'); slash != std::string::npos) title = title.substr(slash + 1);
  if (!Viewer()) {
    auto* v = new HelpViewerWindow;  // ends itself with its window
    if (!v->CreateFromTemplate(ViewerTemplate(title + " - Help"), owner, nullptr, 0, "help")) {
      if (!v->IsCreated()) delete v;
      return FALSE;
    }
    Viewer() = v;
  }
  SetDlgItemText(Viewer(), 100, Normalised(text).c_str());
  Viewer()->Show(SW_SHOW);
  return TRUE;
}
