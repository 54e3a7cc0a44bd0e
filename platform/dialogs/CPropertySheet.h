// Property sheets and wizards. A sheet shows one page at a time of the pages added to it: as
// tabs with OK, Cancel, Apply Now (12321) and Help (57670), or, in wizard mode, as steps with
// Back (0x3023), Next (0x3024), Finish (0x3025), Cancel and Help (9). A page loads its data
// each time it becomes active (the first time in OnInitDialog) and saves them each time it
// stops being active; Apply Now saves the active page and applies every page made so far.
// A wizard's DoModal answers ID_WIZFINISH (0x3025) on Finish. Each page change is a trace line:
//   page sheet="Adult Options" index=2 caption=Users
#pragma once
#include "platform/dialogs/CControls.h"
#include "platform/dialogs/CDialog.h"

#include <memory>
#include <string>
#include <vector>

constexpr int ID_APPLY_NOW = 12321, ID_HELP = 57670, ID_WIZBACK = 0x3023, ID_WIZNEXT = 0x3024,
              ID_WIZFINISH = 0x3025;
constexpr DWORD PSWIZB_BACK = 0x1, PSWIZB_NEXT = 0x2, PSWIZB_FINISH = 0x4, PSWIZB_DISABLEDFINISH = 0x8;
constexpr int PSBTN_BACK = 0, PSBTN_NEXT = 1, PSBTN_FINISH = 2, PSBTN_OK = 3, PSBTN_APPLYNOW = 4,
              PSBTN_CANCEL = 5, PSBTN_HELP = 6;
constexpr DWORD PSH_HASHELP = 0x200, PSH_WIZARD = 0x20;
constexpr DWORD PSP_HASHELP = 0x20;

struct PROPSHEETHEADER {
  DWORD dwFlags = PSH_HASHELP;
};
struct PROPSHEETPAGE {
  DWORD dwFlags = PSP_HASHELP;
};

class CPropertySheet;

class CPropertyPage : public CDialog {
 public:
  explicit CPropertyPage(UINT templateId, UINT captionId = 0);
  explicit CPropertyPage(const char* templateName, UINT captionId = 0);

  PROPSHEETPAGE m_psp;
  // The page's caption: its template's, or the string captionId names.
  std::string Caption() const;
  CPropertySheet* Sheet() const { return sheet_; }
  // Enables the sheet's Apply Now.
  void SetModified(BOOL changed = TRUE);

  virtual BOOL OnSetActive();
  virtual BOOL OnKillActive();
  virtual BOOL OnApply();
  virtual void OnReset();
  virtual BOOL OnQueryCancel();
  // 0: the next (previous) page; -1: stay; else the template id of the page to show.
  virtual LRESULT OnWizardBack();
  virtual LRESULT OnWizardNext();
  virtual BOOL OnWizardFinish();
  void OnOK() override {}
  void OnCancel() override {}

 protected:
  void AdjustTemplate(platform::DialogTemplate& t) override;

 private:
  friend class CPropertySheet;
  bool MakePage(CPropertySheet* sheet);
  UINT templateIdOfPage_ = 0;
  UINT captionId_ = 0;
  CPropertySheet* sheet_ = nullptr;
  bool firstActive_ = true;
};

class CPropertySheet : public CWnd {
 public:
  explicit CPropertySheet(const std::string& caption = {}, CWnd* parent = nullptr, UINT selectPage = 0);
  explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
  ~CPropertySheet() override;

  PROPSHEETHEADER m_psh;
  void AddPage(CPropertyPage* page);
  void RemovePage(int index);
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  CPropertyPage* GetPage(int index) const;
  CPropertyPage* GetActivePage() const { return GetPage(active_); }
  int GetActiveIndex() const { return active_; }
  int GetPageIndex(const CPropertyPage* page) const;
  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
  void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
  bool IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
  void SetWizardButtons(DWORD flags);
  void SetFinishText(const std::string& text);
  void SetTitle(const std::string& caption);
  // Acts as a click on the button (even a hidden one).
  void PressButton(int button);
  void EndDialog(int result);

  virtual INT_PTR DoModal();
  virtual BOOL OnInitDialog();
  BOOL PreTranslateMessage(MSG* msg) override;
  platform::DialogWindow* Window() const { return platform::DialogWindow::From(m_hWnd); }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  platform::DialogTemplate SheetTemplate();
  RECT PageArea() const;
  RECT TabRect(int index);
  void PaintTabs(HDC dc);
  // Moves from the active page to another: the old one saves (and may refuse), the new one
  // is made when needed and loads.
  bool Activate(int index, bool check);
  void Ok();
  void Cancel();
  void Apply();
  void Step(bool forward);
  void Finish();

  std::string caption_;
  CWnd* parent_ = nullptr;
  std::vector<CPropertyPage*> pages_;
  int active_ = -1;
  int start_ = 0;
  DWORD wizardButtons_ = PSWIZB_BACK | PSWIZB_NEXT;
  std::unique_ptr<platform::DialogWindow> window_;
  SIZE pageSize_{};  // dialog units
  bool applied_ = false;
};
