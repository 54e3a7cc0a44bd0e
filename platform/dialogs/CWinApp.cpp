/*
 * Runs the one application object from start-up to exit. AfxWinMain calls the two start-up steps,
 * Run enters RunMessageLoop, and that alternates OnIdle passes with PumpMessage until WM_QUIT,
 * whose code stays in exitCode_ for ExitInstance. AfxGetApp answers null until the constructor has
 * run. The printer handles live in the platform's shared selection, not in the object, so the
 * setters and the destructor free them there.
 */
#include "platform/dialogs/CWinApp.h"

#include "platform/dialogs/CDocTemplate.h"
#include "platform/dialogs/CPrintDialog.h"
#include "platform/machine/ExeResources.h"
#include "platform/machine/Machine.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/MessageLoop.h"

#include <cstdlib>
#include <filesystem>

namespace {

CWinApp* g_app = nullptr;

std::string ProgramName() {
  const std::string path = platform::CurrentMachine().ProgramPath();
  const std::size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app != nullptr ? g_app->m_pMainWnd : nullptr; }

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName != nullptr ? appName : ProgramName()) {
  g_app = this;
  platform::SetMessageBoxTitle(m_pszAppName);
}

// g_app is cleared last, so code that runs while the templates go can still call AfxGetApp, and
// only when it is still this object.
CWinApp::~CWinApp() {
  templates_.clear();  // the documents, frames and views go before the application
  SetDevMode(nullptr);
  SetDevNames(nullptr);
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  RunMessageLoop();
  return ExitInstance();
}

// With the base OnIdle, count 0 answers TRUE and count 1 FALSE, so two passes run and idling ends.
// PumpMessage then waits in GetMessage, and only a message that IsIdleMessage accepts starts the
// count again at 0.
int CWinApp::RunMessageLoop() {
  bool idle = true;
  LONG count = 0;
  MSG peek;
  for (;;) {
    while (idle && !PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(count++)) idle = false;
    }
    do {
      if (!PumpMessage()) return exitCode_;
      if (platform::IsIdleMessage(m_msgCur)) {
        idle = true;
        count = 0;
      }
    } while (PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinApp::PumpMessage() {
  if (!GetMessage(&m_msgCur, nullptr, 0, 0)) {
    exitCode_ = static_cast<int>(m_msgCur.wParam);
    PreTranslateMessage(&m_msgCur);  // the loop's end is input too
    return FALSE;
  }
  if (PreTranslateMessage(&m_msgCur)) return TRUE;
  TranslateMessage(&m_msgCur);
  // Only the dispatch is covered: an exception from PreTranslateMessage leaves the loop.
  try {
    DispatchMessage(&m_msgCur);
  } catch (CException& e) {
    ProcessWndProcException(&e, &m_msgCur);
  }
  return TRUE;
}

BOOL CWinApp::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWinApp::OnIdle(LONG count) { return count < 1 ? TRUE : FALSE; }

int CWinApp::ExitInstance() { return exitCode_; }

LRESULT CWinApp::ProcessWndProcException(CException* e, const MSG* msg) {
  std::string text = e != nullptr ? e->GetErrorMessage() : std::string();
  if (text.empty()) text = "An unknown error has occurred.";
  AfxMessageBox(text, MB_ICONEXCLAMATION);
  return msg != nullptr && msg->message == WM_CREATE ? -1 : 0;
}

void CWinApp::SetRegistryKey(const std::string& key) {
  m_pszRegistryKey = key;
  m_pszProfileName = m_pszAppName;
}

void CWinApp::SetRegistryKey(UINT stringId) {
  SetRegistryKey(platform::FindExeString(stringId).value_or(std::string()));
}

void CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate) {
  if (docTemplate) templates_.push_back(std::move(docTemplate));
}

CDocTemplate* CWinApp::GetFirstDocTemplate() const { return templates_.empty() ? nullptr : templates_.front().get(); }

void CWinApp::OnFileNew() {
  if (CDocTemplate* t = GetFirstDocTemplate()) t->OpenDocumentFile(nullptr);
}

void CWinApp::OnAppExit() {
  if (m_pMainWnd != nullptr && m_pMainWnd->GetSafeHwnd() != nullptr) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnFilePrintSetup() {
  CPrintDialog dialog(TRUE);
  dialog.m_pd.hDevMode = GetDevMode();
  dialog.m_pd.hDevNames = GetDevNames();
  if (dialog.DoModal() != IDOK) return;
  // The dialog writes into the device mode it was given, or makes one; new device names are
  // made only for another printer, and the old ones are then ours to free.
  if (dialog.m_pd.hDevMode != GetDevMode()) SetDevMode(dialog.m_pd.hDevMode);
  if (dialog.m_pd.hDevNames != GetDevNames()) SetDevNames(dialog.m_pd.hDevNames);
}

HGLOBAL CWinApp::GetDevMode() const { return platform::AppPrinterSelection().devMode; }
HGLOBAL CWinApp::GetDevNames() const { return platform::AppPrinterSelection().devNames; }

// Works on the shared slot by reference. The handle already held may be passed again without being
// freed; null frees it and leaves the slot empty.
void CWinApp::SetDevMode(HGLOBAL devMode) {
  HGLOBAL& held = platform::AppPrinterSelection().devMode;
  if (held != nullptr && held != devMode) GlobalFree(held);
  held = devMode;
}

void CWinApp::SetDevNames(HGLOBAL devNames) {
  HGLOBAL& held = platform::AppPrinterSelection().devNames;
  if (held != nullptr && held != devNames) GlobalFree(held);
  held = devNames;
}

// A refusal by InitApplication skips InitInstance. A main window made before the refusal is
// destroyed first, and ExitInstance runs after it.
int AfxWinMain(CWinApp& app) {
  if (!app.InitApplication() || !app.InitInstance()) {
    if (app.m_pMainWnd != nullptr && app.m_pMainWnd->GetSafeHwnd() != nullptr) app.m_pMainWnd->DestroyWindow();
    return app.ExitInstance();
  }
  return app.Run();
}

void AfxAbort() { std::_Exit(3); }
