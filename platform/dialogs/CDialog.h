// Dialogs of the class library, from the program's templates: modal (DoModal, which runs the
// dialog and answers EndDialog's result, or -1 when the template cannot be loaded) and
// modeless (Create, then DestroyWindow). Each opening and each end is a trace line:
//   dialog event=open template=108 caption="Add User" kind=modal
//   dialog event=end template=108 caption="Add User" result=1
// (a modeless dialog's end is event=close when its window is destroyed).
#pragma once
#include "platform/dialogs/DataExchange.h"
#include "platform/dialogs/DialogWindow.h"
#include "platform/dialogs/template/DialogTemplate.h"
#include "platform/windows/MessageBox.h"

#include <memory>
#include <optional>
#include <string>

using INT_PTR = std::intptr_t;

class CDialog : public CWnd {
 public:
  CDialog();
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  explicit CDialog(const char* templateName, CWnd* parent = nullptr);
  ~CDialog() override;

  virtual INT_PTR DoModal();
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  BOOL Create(const char* templateName, CWnd* parent = nullptr);
  // A dialog from a template in memory (modal or modeless).
  // `name` names it in traces ("indirect" when empty).
  void InitModalIndirect(const platform::DialogTemplate& t, CWnd* parent = nullptr, const std::string& name = {});
  BOOL CreateIndirect(const platform::DialogTemplate& t, CWnd* parent = nullptr);
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* control);
  void SetDefID(UINT id);
  DWORD GetDefID() const;
  void MapDialogRect(RECT* r) const;

  // The template's name in traces: its id or resource name.
  const std::string& TemplateName() const { return name_; }
  // The dialog window, once made.
  platform::DialogWindow* Window() const { return platform::DialogWindow::From(m_hWnd); }
  UINT m_nIDHelp = 0;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;
  // Makes the window from the template; false when there is none or it fails.
  bool MakeWindow(CWnd* parent, bool visibleNow);
  // A last look at the template before the window is made (a property page makes it a child).
  virtual void AdjustTemplate(platform::DialogTemplate& t) { (void)t; }
  // Traces a line of this dialog: event=open|end|close and the extra field.
  void TraceDialog(const char* event, const char* key, const std::string& value);
  std::optional<platform::DialogTemplate> LoadTemplate() const;

  std::optional<platform::DialogTemplate> indirect_;
  CWnd* parent_ = nullptr;

 private:
  UINT templateId_ = 0;
  std::string templateName_;
  std::string name_;
  std::unique_ptr<platform::DialogWindow> window_;

 protected:
  bool modeless_ = false;
};
