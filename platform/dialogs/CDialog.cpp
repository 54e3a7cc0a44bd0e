/*
 * Turns a dialog template into a live window and routes its messages to the dialog object's
 * virtual methods. DoModal and the Create methods settle which template applies, MakeWindow builds
 * the window, and WindowProc then passes WM_INITDIALOG and the OK and Cancel buttons on to
 * OnInitDialog, OnOK and OnCancel. window_ owns the window while m_hWnd only points to it, so the
 * two have to be let go together.
 */
#include "platform/dialogs/CDialog.h"

#include "platform/base/Trace.h"
#include "platform/dialogs/DialogScript.h"
#include "platform/dialogs/DialogFont.h"
#include "platform/dialogs/DialogResources.h"

using platform::WindowSystem;

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent)
    : parent_(parent), templateId_(templateId), name_(std::to_string(templateId)) {}

CDialog::CDialog(const char* templateName, CWnd* parent)
    : parent_(parent), templateName_(templateName ? templateName : ""), name_(templateName_) {}

CDialog::~CDialog() {
  // The handler comes off before the window is freed, so that its last messages do not reach an
  // object that is already half destroyed.
  if (m_hWnd && WindowSystem::IsLive(m_hWnd)) {
    m_hWnd->SetHandler(nullptr);
    m_hWnd = nullptr;
  }
  window_.reset();
}

std::optional<platform::DialogTemplate> CDialog::LoadTemplate() const {
  // A template in memory wins over a name, and a name over an id. Whoever switches to a weaker
  // source must clear the stronger ones first, as the Create methods do.
  if (indirect_) return indirect_;
  if (!templateName_.empty()) return platform::LoadDialogTemplate(templateName_);
  return platform::LoadDialogTemplate(templateId_);
}

void CDialog::InitModalIndirect(const platform::DialogTemplate& t, CWnd* parent, const std::string& name) {
  indirect_ = t;
  parent_ = parent;
  if (!name.empty()) name_ = name;
  if (name_.empty()) name_ = "indirect";
}

void CDialog::TraceDialog(const char* event, const char* key, const std::string& value) {
  std::string caption;
  if (m_hWnd) caption = m_hWnd->Title();
  platform::Trace::Line("dialog", {{"event", event}, {"template", name_}, {"caption", caption}, {key, value}});
}

bool CDialog::MakeWindow(CWnd* parent, bool visibleNow) {
  const auto t = LoadTemplate();
  if (!t) {
    std::fprintf(stderr, "dialog %s: no such template\n", name_.c_str());
    return false;
  }
  platform::DialogTemplate tt = *t;
  AdjustTemplate(tt);
  if (!visibleNow) tt.style &= ~WS_VISIBLE;
  platform::EnsureDialogScript();
  window_ = std::make_unique<platform::DialogWindow>();
  // Set before the creation, so that a message handled by this object while the window is being
  // made already finds m_hWnd.
  m_hWnd = window_.get();
  platform::Window* p = parent ? parent->m_hWnd : nullptr;
  if (!window_->CreateFromTemplate(tt, p, this, 0, name_)) {
    if (m_hWnd == window_.get()) m_hWnd = nullptr;
    window_.reset();
    return false;
  }
  return true;
}

INT_PTR CDialog::DoModal() {
  modeless_ = false;
  if (!MakeWindow(parent_, false)) return -1;
  TraceDialog("open", "kind", "modal");
  const int result = window_->RunModal();
  TraceDialog("end", "result", std::to_string(result));
  // Comes after the "end" trace, which reads the caption from the window. The result is a local
  // copy and outlasts it.
  if (m_hWnd) DestroyWindow();
  window_.reset();
  return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  templateId_ = templateId;
  templateName_.clear();
  indirect_.reset();
  name_ = std::to_string(templateId);
  parent_ = parent;
  // Has to be set before the window exists: WM_DESTROY looks at it to decide whether to trace the
  // close, which DoModal reports itself for modal dialogs.
  modeless_ = true;
  if (!MakeWindow(parent, true)) return FALSE;
  TraceDialog("open", "kind", "modeless");
  return TRUE;
}

BOOL CDialog::Create(const char* templateName, CWnd* parent) {
  templateName_ = templateName ? templateName : "";
  indirect_.reset();
  name_ = templateName_;
  parent_ = parent;
  modeless_ = true;
  if (!MakeWindow(parent, true)) return FALSE;
  TraceDialog("open", "kind", "modeless");
  return TRUE;
}

BOOL CDialog::CreateIndirect(const platform::DialogTemplate& t, CWnd* parent) {
  indirect_ = t;
  if (name_.empty()) name_ = "indirect";
  parent_ = parent;
  modeless_ = true;
  if (!MakeWindow(parent, true)) return FALSE;
  TraceDialog("open", "kind", "modeless");
  return TRUE;
}

void CDialog::EndDialog(int result) {
  if (platform::DialogWindow* d = Window()) d->End(result);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // When the exchange from controls to members fails, the dialog stays open and EndDialog is not
  // reached.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::NextDlgCtrl() const { m_hWnd->Send(WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { m_hWnd->Send(WM_NEXTDLGCTL, 1, 0); }

void CDialog::GotoDlgCtrl(CWnd* control) {
  // TRUE in lParam marks wParam as a window; NextDlgCtrl and PrevDlgCtrl pass 0 there, which makes
  // wParam a direction (0 next, 1 previous).
  if (control && m_hWnd) m_hWnd->Send(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), TRUE);
}

void CDialog::SetDefID(UINT id) { SendMessage(DM_SETDEFID, id); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID)); }

void CDialog::MapDialogRect(RECT* r) const { ::MapDialogRect(m_hWnd, r); }

LRESULT CDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_COMMAND: {
      if (OnCommand(wParam, lParam)) return 0;
      // A wParam of 0x00000002 splits into id 2 (IDCANCEL) and code 0 (BN_CLICKED), so it ends in
      // OnCancel, unless OnCommand has taken it.
      const WORD id = LOWORD(static_cast<DWORD>(wParam)), code = HIWORD(static_cast<DWORD>(wParam));
      if (code == BN_CLICKED && id == IDOK) {
        OnOK();
        return 0;
      }
      if (code == BN_CLICKED && id == IDCANCEL) {
        OnCancel();
        return 0;
      }
      return Default();
    }
    case WM_DESTROY:
      if (modeless_) TraceDialog("close", "result", std::to_string(Window() ? Window()->Result() : 0));
      return CWnd::WindowProc(msg, wParam, lParam);
    default:
      return CWnd::WindowProc(msg, wParam, lParam);
  }
}

// Must not delete the object: DoModal still uses window_ after DestroyWindow.
void CDialog::PostNcDestroy() {}
