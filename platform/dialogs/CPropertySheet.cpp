/*
 * Runs a set of dialog pages in one modal window, as a tabbed sheet or as a wizard. DoModal builds
 * a template from the largest page and creates the window, whose WM_INITDIALOG leads to
 * OnInitDialog and the first Activate. Activate is the one way to another page: tab clicks, keys,
 * wizard steps and script messages end there, and it makes a page's window on its first visit. OK,
 * Apply and Cancel then deal with the pages that have a window. The sheet holds plain pointers to
 * its pages and does not own them.
 */
#include "platform/dialogs/CPropertySheet.h"

#include "platform/base/Trace.h"
#include "platform/dialogs/DialogFont.h"
#include "platform/dialogs/DialogScript.h"
#include "platform/machine/ExeResources.h"
#include "platform/windows/Input.h"
#include "platform/windows/VirtualKeys.h"
#include "platform/windows/WindowDC.h"

#include <algorithm>
#include <cctype>

using platform::DialogTemplate;
using platform::DialogItemTemplate;
using platform::WindowSystem;

namespace {

constexpr int kMargin = 7;      // dialog units around a sheet's page
constexpr int kTabHeight = 12;  // dialog units of the tab row
constexpr int kButtonW = 50, kButtonH = 14, kGap = 4;

DialogItemTemplate Button(int id, const char* text, int x, int y, DWORD style) {
  return platform::MakeDialogItem(platform::kButtonClass, id, x, y, kButtonW, kButtonH, text, WS_TABSTOP | style);
}

std::string LoadStringId(UINT id) { return id ? platform::FindExeString(id).value_or("") : std::string(); }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// ----- CPropertyPage ------------------------------------------------------------------------

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId)
    : CDialog(templateId), templateIdOfPage_(templateId), captionId_(captionId) {}

CPropertyPage::CPropertyPage(const char* templateName, UINT captionId) : CDialog(templateName), captionId_(captionId) {}

// The string resource comes first, then the live window's title, then the template's caption. The
// last is needed for tabs of pages not yet visited, which have no window.
std::string CPropertyPage::Caption() const {
  if (captionId_) {
    if (auto s = platform::FindExeString(captionId_)) return *s;
  }
  if (m_hWnd) return m_hWnd->Title();
  if (auto t = LoadTemplate()) return t->caption;
  return {};
}

// Of the page's own styles just the two clipping bits survive. WS_VISIBLE goes too, so the page
// stays hidden until Activate has placed and shown it. DS_CONTROL and WS_EX_CONTROLPARENT let Tab
// move between the page's controls and the sheet's buttons.
void CPropertyPage::AdjustTemplate(DialogTemplate& t) {
  // A page is a child dialog on its sheet, without frame or caption.
  t.style = (t.style & (WS_CLIPCHILDREN | WS_CLIPSIBLINGS)) | WS_CHILD | DS_CONTROL;
  t.exStyle |= WS_EX_CONTROLPARENT;
  t.x = 0;
  t.y = 0;
}

bool CPropertyPage::MakePage(CPropertySheet* sheet) {
  sheet_ = sheet;
  // A page already made is kept, with what the user typed in it; firstActive_ is set for a new
  // window alone.
  if (m_hWnd) return true;
  firstActive_ = true;
  modeless_ = false;
  return MakeWindow(sheet, false);
}

void CPropertyPage::SetModified(BOOL changed) {
  if (!sheet_ || !sheet_->m_hWnd) return;
  if (HWND apply = ::GetDlgItem(sheet_->m_hWnd, ID_APPLY_NOW)) apply->Enable(changed != FALSE);
}

BOOL CPropertyPage::OnSetActive() {
  if (firstActive_) {
    firstActive_ = false;  // OnInitDialog loaded the data
  } else {
    UpdateData(FALSE);
  }
  return TRUE;
}

// A failed validation returns FALSE, which makes Ok, Apply and a checked Activate stop on this
// page.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
// Step reads the result: 0 goes to the neighbouring page, -1 stays, and another value is the
// template id of the page to go to.
LRESULT CPropertyPage::OnWizardBack() { return 0; }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
BOOL CPropertyPage::OnWizardFinish() { return TRUE; }

// ----- CPropertySheet -----------------------------------------------------------------------

CPropertySheet::CPropertySheet(const std::string& caption, CWnd* parent, UINT selectPage)
    : caption_(caption), parent_(parent), start_(static_cast<int>(selectPage)) {}

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : caption_(LoadStringId(captionId)), parent_(parent), start_(static_cast<int>(selectPage)) {}

CPropertySheet::~CPropertySheet() {
  // The handler is taken off before the window goes, so its last messages do not reach a
  // half-destroyed sheet.
  if (m_hWnd && WindowSystem::IsLive(m_hWnd)) {
    m_hWnd->SetHandler(nullptr);
    m_hWnd = nullptr;
  }
  window_.reset();
}

void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page) return;
  page->sheet_ = this;
  pages_.push_back(page);
}

void CPropertySheet::RemovePage(int index) {
  if (index < 0 || index >= GetPageCount()) return;
  CPropertyPage* p = pages_[static_cast<std::size_t>(index)];
  if (p->m_hWnd) p->DestroyWindow();
  pages_.erase(pages_.begin() + index);
  // The erased index now names the page that followed, so active_ is cleared first. In an open
  // sheet with pages 0 to 2, removing the active page 2 then shows page 1. The departed page is
  // not asked.
  if (active_ == index) {
    active_ = -1;
    if (!pages_.empty() && m_hWnd) Activate(std::min(index, GetPageCount() - 1), false);
  } else if (active_ > index) {
    --active_;
  }
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
  for (int i = 0; i < GetPageCount(); ++i) {
    if (pages_[static_cast<std::size_t>(i)] == page) return i;
  }
  return -1;
}

DialogTemplate CPropertySheet::SheetTemplate() {
  // PageArea uses pageSize_ later, so this must run before the window is made. Smaller pages are
  // given the size of the largest; 100 by 60 is the least.
  pageSize_ = SIZE{100, 60};
  for (CPropertyPage* p : pages_) {
    if (auto t = p->LoadTemplate()) {
      pageSize_.cx = std::max<LONG>(pageSize_.cx, t->cx);
      pageSize_.cy = std::max<LONG>(pageSize_.cy, t->cy);
    }
  }
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_CLIPCHILDREN;
  t.exStyle = WS_EX_CONTROLPARENT;
  t.caption = caption_;
  const bool help = (m_psh.dwFlags & PSH_HASHELP) != 0;
  if (IsWizard()) {
    t.cx = pageSize_.cx;
    // For 200 by 120 pages: cx is 200, the buttons start at y 131 and cy is 152. Without Help,
    // Cancel is at x 143, Next and Finish share 89, and Back touches them at 39.
    const int y = pageSize_.cy + 11;
    t.cy = y + kButtonH + kMargin;
    int x = t.cx - kMargin - kButtonW;
    t.items.push_back(
        platform::MakeDialogItem(platform::kStaticClass, -1, kMargin, pageSize_.cy + 4, t.cx - 2 * kMargin, 1, "", SS_ETCHEDHORZ));
    std::vector<DialogItemTemplate> buttons;
    if (help) {
      buttons.push_back(Button(IDHELP, "Help", x, y, BS_PUSHBUTTON));
      x -= kButtonW + kGap;
    }
    buttons.push_back(Button(IDCANCEL, "Cancel", x, y, BS_PUSHBUTTON));
    x -= kButtonW + kGap;
    buttons.push_back(Button(ID_WIZNEXT, "&Next >", x, y, BS_DEFPUSHBUTTON));
    DialogItemTemplate finish = Button(ID_WIZFINISH, "Finish", x, y, BS_PUSHBUTTON);
    // Finish lies on the same spot as Next, so one of them must be hidden; SetWizardButtons swaps
    // them.
    finish.style &= ~WS_VISIBLE;
    buttons.push_back(finish);
    buttons.push_back(Button(ID_WIZBACK, "< &Back", x - kButtonW, y, BS_PUSHBUTTON));
    // In tab order: Back, Next, Finish, Cancel, Help.
    std::reverse(buttons.begin(), buttons.end());
    // The buttons were built from right to left. Reversed they read Back, Finish, Next, Cancel,
    // and the swap puts Next before Finish.
    std::swap(buttons[1], buttons[2]);
    for (auto& b : buttons) t.items.push_back(b);
  } else {
    t.cx = pageSize_.cx + 2 * kMargin;
    // For 200 by 120 pages: cx is 214, y is 3 + 12 + 120 + 4 + 7 = 146 and cy is 167. Without
    // Help, OK starts at 49, Cancel at 103 and Apply at 157, which leaves the margin of 7 on the
    // right.
    const int y = kMargin / 2 + kTabHeight + pageSize_.cy + 4 + kMargin;
    t.cy = y + kButtonH + kMargin;
    int x = t.cx - kMargin - (help ? 4 : 3) * kButtonW - (help ? 3 : 2) * kGap;
    t.items.push_back(Button(IDOK, "OK", x, y, BS_DEFPUSHBUTTON));
    x += kButtonW + kGap;
    t.items.push_back(Button(IDCANCEL, "Cancel", x, y, BS_PUSHBUTTON));
    x += kButtonW + kGap;
    DialogItemTemplate apply = Button(ID_APPLY_NOW, "&Apply", x, y, BS_PUSHBUTTON);
    // Apply waits for a page to call SetModified.
    apply.style |= WS_DISABLED;
    t.items.push_back(apply);
    if (help) {
      x += kButtonW + kGap;
      t.items.push_back(Button(ID_HELP, "Help", x, y, BS_PUSHBUTTON));
    }
  }
  return t;
}

RECT CPropertySheet::PageArea() const {
  platform::DialogWindow* d = Window();
  if (!d) return RECT{};
  if (IsWizard()) return d->UnitsToPixels(RECT{0, 0, pageSize_.cx, pageSize_.cy});
  // Two units below the tab row: 3 + 12 + 2 = 17. SheetTemplate leaves room for the same rows
  // above the buttons, so change the two together.
  const int top = kMargin / 2 + kTabHeight + 2;
  return d->UnitsToPixels(RECT{kMargin, top, kMargin + pageSize_.cx, top + pageSize_.cy});
}

// A tab is as wide as its caption plus 12 pixels, so the tabs before it must be measured too. With
// captions 40 and 50 wide and x starting at 7, tab 0 spans 7 to 59 and tab 1 spans 59 to 121.
// Painting and hit testing share this.
RECT CPropertySheet::TabRect(int index) {
  platform::DialogWindow* d = Window();
  const RECT row = d->UnitsToPixels(RECT{kMargin / 2, kMargin / 2, 0, kMargin / 2 + kTabHeight});
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = SelectObject(dc, d->DialogFont());
  int x = row.left + 2;
  RECT r{};
  for (int i = 0; i <= index && i < GetPageCount(); ++i) {
    const std::string text = pages_[static_cast<std::size_t>(i)]->Caption();
    RECT calc{0, 0, 0, 0};
    DrawText(dc, text.c_str(), -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    const int w = (calc.right - calc.left) + 12;
    r = RECT{x, row.top + 2, x + w, row.bottom + 2};
    x += w;
  }
  SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  return r;
}

void CPropertySheet::PaintTabs(HDC dc) {
  platform::DialogWindow* d = Window();
  RECT page = PageArea();
  page = RECT{page.left - 4, page.top - 2, page.right + 4, page.bottom + 4};
  platform::look::Fill(dc, RECT{page.left, page.top, page.right, page.top + 1}, GetSysColor(COLOR_BTNHIGHLIGHT));
  platform::look::Fill(dc, RECT{page.left, page.top, page.left + 1, page.bottom}, GetSysColor(COLOR_BTNHIGHLIGHT));
  platform::look::Fill(dc, RECT{page.left, page.bottom - 1, page.right, page.bottom}, GetSysColor(COLOR_3DDKSHADOW));
  platform::look::Fill(dc, RECT{page.right - 1, page.top, page.right, page.bottom}, GetSysColor(COLOR_3DDKSHADOW));
  platform::look::Fill(dc, RECT{page.left + 1, page.bottom - 2, page.right - 1, page.bottom - 1}, GetSysColor(COLOR_BTNSHADOW));
  platform::look::Fill(dc, RECT{page.right - 2, page.top + 1, page.right - 1, page.bottom - 1}, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ old = SelectObject(dc, d->DialogFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  for (int i = 0; i < GetPageCount(); ++i) {
    RECT r = TabRect(i);
    // The tab reaches one pixel over the page's top highlight line and wipes it. The active tab
    // leaves the gap, which joins it to the page; the others draw the line again below.
    r.bottom = page.top + 1;
    if (i == active_) r = RECT{r.left - 2, r.top - 2, r.right + 2, r.bottom};
    platform::look::Fill(dc, RECT{r.left, r.top, r.right, r.bottom}, GetSysColor(COLOR_BTNFACE));
    platform::look::Fill(dc, RECT{r.left, r.top + 2, r.left + 1, r.bottom}, GetSysColor(COLOR_BTNHIGHLIGHT));
    platform::look::Fill(dc, RECT{r.left + 2, r.top, r.right - 2, r.top + 1}, GetSysColor(COLOR_BTNHIGHLIGHT));
    platform::look::Fill(dc, RECT{r.right - 1, r.top + 2, r.right, r.bottom}, GetSysColor(COLOR_3DDKSHADOW));
    platform::look::Fill(dc, RECT{r.right - 2, r.top + 1, r.right - 1, r.bottom}, GetSysColor(COLOR_BTNSHADOW));
    if (i != active_) platform::look::Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT text{r.left, r.top, r.right, r.bottom};
    DrawText(dc, pages_[static_cast<std::size_t>(i)]->Caption().c_str(), -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  SelectObject(dc, old);
}

// Steps run so that a refusal changes nothing visible: the old page is asked and the new one made
// before either is moved or hidden. check is false where there is no page to ask, as on opening or
// after a removal.
bool CPropertySheet::Activate(int index, bool check) {
  if (index < 0 || index >= GetPageCount() || !m_hWnd) return false;
  CPropertyPage* old = GetActivePage();
  CPropertyPage* next = pages_[static_cast<std::size_t>(index)];
  if (old && old != next && check && !old->OnKillActive()) return false;
  if (!next->MakePage(this)) return false;
  const RECT area = PageArea();
  next->m_hWnd->Move(area, false);
  if (old && old != next && old->m_hWnd) old->m_hWnd->Show(SW_HIDE);
  // active_ changes before OnSetActive, so the page already counts as current in code run from
  // there.
  active_ = index;
  next->OnSetActive();
  // OnSetActive is page code and may end the page's window, so the handle is tested again.
  if (!next->m_hWnd) return false;
  next->m_hWnd->Show(SW_SHOWNA);
  if (IsWizard()) {
    const std::string caption = next->Caption();
    m_hWnd->SetTitle(caption.empty() ? caption_ : caption);
    m_hWnd->InvalidateFrame();
  }
  if (platform::DialogWindow* pd = platform::DialogWindow::From(next->m_hWnd)) {
    if (Window()->IsVisible()) {
      if (platform::Window* first = pd->NextTabItem(nullptr, false)) Window()->FocusControl(first);
    }
  }
  m_hWnd->Invalidate(nullptr, true);
  platform::Trace::Line("page", {{"sheet", m_hWnd->Title()}, {"index", std::to_string(index)}, {"caption", next->Caption()}});
  return true;
}

BOOL CPropertySheet::SetActivePage(int index) { return Activate(index, true) ? TRUE : FALSE; }

void CPropertySheet::SetWizardButtons(DWORD flags) {
  // Stored even without a window, so that a call made before DoModal takes effect in OnInitDialog.
  wizardButtons_ = flags;
  if (!m_hWnd) return;
  HWND back = ::GetDlgItem(m_hWnd, ID_WIZBACK), next = ::GetDlgItem(m_hWnd, ID_WIZNEXT),
       finish = ::GetDlgItem(m_hWnd, ID_WIZFINISH);
  if (back) back->Enable((flags & PSWIZB_BACK) != 0);
  // PSWIZB_DISABLEDFINISH shows Finish greyed in place of Next. PSWIZB_BACK with PSWIZB_FINISH
  // hides Next, enables the other two and makes Finish the default button.
  const bool finishing = flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
  if (next) {
    next->Show(finishing ? SW_HIDE : SW_SHOWNA);
    next->Enable((flags & PSWIZB_NEXT) != 0);
  }
  if (finish) {
    finish->Show(finishing ? SW_SHOWNA : SW_HIDE);
    finish->Enable((flags & PSWIZB_FINISH) != 0);
  }
  m_hWnd->Send(DM_SETDEFID, finishing ? ID_WIZFINISH : ID_WIZNEXT);
}

void CPropertySheet::SetFinishText(const std::string& text) {
  if (!m_hWnd) return;
  if (HWND finish = ::GetDlgItem(m_hWnd, ID_WIZFINISH)) ::SetWindowText(finish, text.c_str());
  SetWizardButtons(PSWIZB_FINISH | (wizardButtons_ & PSWIZB_BACK));
}

void CPropertySheet::SetTitle(const std::string& caption) {
  caption_ = caption;
  if (m_hWnd) {
    m_hWnd->SetTitle(caption);
    m_hWnd->InvalidateFrame();
  }
}

void CPropertySheet::PressButton(int button) {
  switch (button) {
    case PSBTN_BACK: Step(false); break;
    case PSBTN_NEXT: Step(true); break;
    case PSBTN_FINISH: Finish(); break;
    case PSBTN_OK: Ok(); break;
    case PSBTN_APPLYNOW: Apply(); break;
    case PSBTN_CANCEL: Cancel(); break;
    default: break;
  }
}

void CPropertySheet::EndDialog(int result) {
  if (platform::DialogWindow* d = Window()) d->End(result);
}

void CPropertySheet::Ok() {
  if (CPropertyPage* p = GetActivePage(); p && !p->OnKillActive()) return;
  for (CPropertyPage* p : pages_) {
    // Pages not yet visited have no window and are skipped. If a later page refuses, the earlier
    // ones have already applied and the sheet stays open.
    if (p->m_hWnd && !p->OnApply()) return;
  }
  EndDialog(IDOK);
}

void CPropertySheet::Apply() {
  if (CPropertyPage* p = GetActivePage(); p && !p->OnKillActive()) return;
  for (CPropertyPage* p : pages_) {
    if (p->m_hWnd && !p->OnApply()) return;
  }
  if (HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW)) apply->Enable(false);
}

void CPropertySheet::Cancel() {
  if (CPropertyPage* p = GetActivePage(); p && !p->OnQueryCancel()) return;
  for (CPropertyPage* p : pages_) {
    if (p->m_hWnd) p->OnReset();
  }
  EndDialog(IDCANCEL);
}

void CPropertySheet::Step(bool forward) {
  CPropertyPage* p = GetActivePage();
  if (!p) return;
  const LRESULT r = forward ? p->OnWizardNext() : p->OnWizardBack();
  if (r == -1) return;
  int target = -1;
  // With page 1 active, Next leads to 2. If OnWizardNext itself moved the sheet to 2 and returned
  // 0, it leads to 3.
  if (r == 0) {
    // The page may have moved the sheet (a step over a page): the step is from where it is.
    target = active_ + (forward ? 1 : -1);
  } else {
    // An id that matches no page leaves target at -1, which Activate refuses.
    for (int i = 0; i < GetPageCount(); ++i) {
      if (pages_[static_cast<std::size_t>(i)]->templateIdOfPage_ == static_cast<UINT>(r)) target = i;
    }
  }
  Activate(target, true);
}

void CPropertySheet::Finish() {
  CPropertyPage* p = GetActivePage();
  // OnKillActive is not called on this path, so a page that needs its controls read must do it in
  // OnWizardFinish.
  if (p && !p->OnWizardFinish()) return;
  EndDialog(ID_WIZFINISH);
}

INT_PTR CPropertySheet::DoModal() {
  if (pages_.empty()) return -1;
  platform::EnsureDialogScript();
  window_ = std::make_unique<platform::DialogWindow>();
  // Creating the window sends WM_INITDIALOG, and OnInitDialog uses m_hWnd, so it must be set
  // before.
  m_hWnd = window_.get();
  platform::Window* owner = parent_ ? parent_->m_hWnd : nullptr;
  if (!window_->CreateFromTemplate(SheetTemplate(), owner, this, 0, "sheet")) {
    m_hWnd = nullptr;
    window_.reset();
    return -1;
  }
  const char* kind = IsWizard() ? "wizard" : "sheet";
  platform::Trace::Line("dialog", {{"event", "open"}, {"template", kind}, {"caption", m_hWnd->Title()}, {"kind", kind}});
  const int result = window_->RunModal();
  platform::Trace::Line("dialog", {{"event", "end"}, {"template", kind}, {"caption", m_hWnd ? m_hWnd->Title() : caption_},
                                   {"result", std::to_string(result)}});
  // The pages end with the sheet's window.
  if (m_hWnd) DestroyWindow();
  window_.reset();
  active_ = -1;
  return result;
}

BOOL CPropertySheet::OnInitDialog() {
  if (!(m_psh.dwFlags & PSH_HASHELP)) {
    if (HWND help = ::GetDlgItem(m_hWnd, IsWizard() ? IDHELP : ID_HELP)) help->Show(SW_HIDE);
  }
  // A start of 7 with three pages becomes 2. std::clamp needs at least one page here, which
  // DoModal has checked.
  const int first = std::clamp(start_, 0, GetPageCount() - 1);
  Activate(first, false);
  if (IsWizard()) SetWizardButtons(wizardButtons_);
  return TRUE;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* msg) {
  // Ctrl+Tab and Ctrl+Page Down turn to the next page, with Shift or Page Up the one before.
  if (!IsWizard() && msg->message == WM_KEYDOWN && (platform::Input::KeyState(VK_CONTROL) & 0x8000) &&
      (msg->wParam == VK_TAB || msg->wParam == VK_NEXT || msg->wParam == VK_PRIOR)) {
    const bool back = msg->wParam == VK_PRIOR || (msg->wParam == VK_TAB && (platform::Input::KeyState(VK_SHIFT) & 0x8000));
    const int n = GetPageCount();
    // Adding n - 1 steps back without a negative remainder: of three pages, from 0 back is (0 + 2)
    // % 3 = 2, and from 2 forward is 0. The key is used up even if the page refuses to go.
    if (n > 0) Activate((active_ + (back ? n - 1 : 1)) % n, true);
    return TRUE;
  }
  return FALSE;
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM) {
  if (HIWORD(static_cast<DWORD>(wParam)) != BN_CLICKED) return FALSE;
  switch (LOWORD(static_cast<DWORD>(wParam))) {
    case IDOK: Ok(); return TRUE;
    case IDCANCEL: Cancel(); return TRUE;
    case ID_APPLY_NOW: Apply(); return TRUE;
    case ID_WIZBACK: Step(false); return TRUE;
    case ID_WIZNEXT: Step(true); return TRUE;
    case ID_WIZFINISH: Finish(); return TRUE;
    default: return FALSE;
  }
}

LRESULT CPropertySheet::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      OnInitDialog();
      return FALSE;  // the page's first control has the focus
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(m_hWnd, &ps);
      if (!IsWizard()) PaintTabs(dc);
      EndPaint(m_hWnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      if (!IsWizard()) {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        for (int i = 0; i < GetPageCount(); ++i) {
          if (platform::RectContains(TabRect(i), p)) {
            if (i != active_) Activate(i, true);
            return 0;
          }
        }
      }
      return Default();
    case platform::kScriptPageMessage: {
      const std::string& want = *reinterpret_cast<const std::string*>(lParam);
      int index = -1;
      // The text #2 selects by zero-based index, so it means the third page. Other text is
      // compared with the captions without regard to case or the & mark, so fonts finds &Fonts; if
      // captions repeat, the last one wins.
      if (want.size() > 1 && want[0] == '#') {
        index = std::atoi(want.c_str() + 1);
      } else {
        for (int i = 0; i < GetPageCount(); ++i) {
          std::string c = pages_[static_cast<std::size_t>(i)]->Caption();
          std::erase(c, '&');
          if (Lower(c) == Lower(want)) index = i;
        }
      }
      return Activate(index, true) ? 1 : 0;
    }
    default:
      return CWnd::WindowProc(msg, wParam, lParam);
  }
}
