// The class library's test program: a dialog with every standard control, a property sheet
// and a wizard, from the templates of res.txt. A developer's program, not installed:
//   dialog_demo            (on the SDL backend; NEBRIX_BACKEND=headless with a script)
// It prints what was chosen when the dialog closes.
#include "platform/backend/Backend.h"
#include "platform/dialogs/CControls.h"
#include "platform/dialogs/CDialog.h"
#include "platform/dialogs/CPropertySheet.h"
#include "platform/dialogs/Icon.h"
#include "platform/windows/Input.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/WindowDC.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// These numbers tie the code to the controls of template 100; changing one means changing it in
// the template too.
enum : int {
  kPush = 101, kTick = 102, kHome = 103, kSchool = 104, kSwatch = 105, kName = 110, kComments = 111,
  kTitles = 120, kPosition = 121, kVolume = 122, kIcon = 123, kReadOnly = 125, kVolumeText = 126,
  kStatus = 127, kProperties = 130, kWizard = 131,
};

// A 32 by 32 picture made here: a yellow disc with a dark ring on a transparent ground.
platform::IconImage MakeIcon() {
  // Distances stay squared, so no root is needed. Straight up from the centre at (16, 16), y = 4
  // gives 144, below 169, and is yellow; y = 3 gives 169 and belongs to the ring; y = 0 gives 256,
  // above 225, and is transparent.
  platform::IconImage icon;
  icon.width = icon.height = 32;
  icon.pixels.resize(32 * 32);
  icon.opaque.resize(32 * 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const int d = (x - 16) * (x - 16) + (y - 16) * (y - 16);
      const std::size_t i = static_cast<std::size_t>(y * 32 + x);
      icon.opaque[i] = d <= 15 * 15;
      icon.pixels[i] = d >= 13 * 13 ? RGB(96, 64, 0) : RGB(255, 220, 0);
    }
  }
  return icon;
}

// The fields outlast the page's window: DoDataExchange copies between them and the controls, and
// the owner reads them after the sheet has closed.
class GeneralPage : public CPropertyPage {
 public:
  GeneralPage() : CPropertyPage(200) {}
  int tips = 1;
  std::string greeting = "Hello";

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Check(dx, 201, tips);
    DDX_Text(dx, 202, greeting);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    // The high word is the notification code. An edit or a click marks the page as changed,
    // whichever control it came from.
    if (HIWORD(static_cast<DWORD>(wParam)) == EN_CHANGE || HIWORD(static_cast<DWORD>(wParam)) == BN_CLICKED) SetModified(TRUE);
    return FALSE;
  }
};

class SoundPage : public CPropertyPage {
 public:
  SoundPage() : CPropertyPage(210) {}
  // The index of the chosen button in the radio group that starts at control 211, counted from 0.
  int loud = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override { DDX_Radio(dx, 211, loud); }
};

// One class serves all three wizard pages. The constructor sets which buttons a page shows, and
// the template name decides whether it has the name field, which only page 310 does.
class WizardPage : public CPropertyPage {
 public:
  WizardPage(UINT id, DWORD buttons) : CPropertyPage(id), buttons_(buttons) {}
  std::string name;

 protected:
  BOOL OnSetActive() override {
    // The buttons belong to the sheet and not to the page, so each page sets its own whenever it
    // becomes active.
    Sheet()->SetWizardButtons(buttons_);
    return CPropertyPage::OnSetActive();
  }
  void DoDataExchange(CDataExchange* dx) override {
    if (TemplateName() == "310") DDX_Text(dx, 311, name);
  }
  // Answering 0 goes on to the next page and -1 stays. The field has to be copied into name by
  // UpdateData before it can be tested.
  LRESULT OnWizardNext() override {
    if (TemplateName() != "310") return 0;
    UpdateData(TRUE);
    if (name.empty()) {
      MessageBox("Please type a name.", "Wizard", MB_OK | MB_ICONINFORMATION);
      GotoDlgCtrl(GetDlgItem(311));
      return -1;
    }
    return 0;
  }
  BOOL OnQueryCancel() override { return MessageBox("Leave the wizard?", "Wizard", MB_YESNO | MB_ICONQUESTION) == IDYES; }

 private:
  DWORD buttons_;
};

// The public fields are both the starting values and the results: main reads them after DoModal,
// when the controls are gone. The two property pages are members, so what they hold lasts from one
// opening of the sheet to the next.
class ControlsDialog : public CDialog {
 public:
  ControlsDialog() : CDialog(100) {}
  std::string name = "Ada";
  int tick = 1, where = 0, position = 1;
  std::vector<std::string> titles;
  GeneralPage general;
  SoundPage sound;
  std::string wizardName;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    auto* list = GetDlgItemAs<CListBox>(kTitles);
    list->SetTabStops({60});
    for (const char* t : {"Vertexia\tmaze", "Quizzara\tacademy", "Reelix\tmovies", "Gizmoloft\trobots", "Tessellations\ttiles"})
      list->AddString(t);
    auto* combo = GetDlgItemAs<CComboBox>(kPosition);
    for (const char* p : {"Teacher", "Principal", "Media Specialist", "Administration/Other"}) combo->AddString(p);
    // An entry can be chosen by its index only once the strings are in the combo box.
    combo->SetCurSel(position);
    // The same limits appear in the clamp of OnHScroll; change both together.
    GetDlgItemAs<CScrollBar>(kVolume)->SetScrollRange(0, 7);
    GetDlgItemAs<CEdit>(kReadOnly)->SetWindowText("Version 1.02");
    // The control keeps the pointer and makes no copy, so the picture is static and outlives it.
    static const platform::IconImage icon = MakeIcon();
    GetDlgItemAs<CStatic>(kIcon)->SetIcon(&icon);
    GetDlgItemAs<CEdit>(kName)->LimitText(31);
    return TRUE;
  }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, kName, name);
    DDX_Check(dx, kTick, tick);
    DDX_Radio(dx, kHome, where);
    DDX_CBIndex(dx, kPosition, position);
  }
  void OnOK() override {
    // When the exchange fails, the dialog stays open and titles keeps its earlier contents.
    if (!UpdateData(TRUE)) return;
    auto* list = GetDlgItemAs<CListBox>(kTitles);
    titles.clear();
    // Only the part before the tab is kept: "Reelix\tmovies" gives "Reelix". Without a tab, find
    // answers npos and the whole text stays.
    for (int i : list->GetSelItems()) titles.push_back(list->GetText(i).substr(0, list->GetText(i).find('\t')));
    EndDialog(IDOK);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    switch (LOWORD(static_cast<DWORD>(wParam))) {
      case kPush:
        MessageBeep(MB_OK);
        SetDlgItemText(kStatus, "Pushed.");
        return TRUE;
      case kProperties: {
        CPropertySheet sheet("Properties", this);
        sheet.AddPage(&general);
        sheet.AddPage(&sound);
        sheet.m_psh.dwFlags &= ~PSH_HASHELP;
        const INT_PTR r = sheet.DoModal();
        SetDlgItemText(kStatus, r == IDOK ? "Properties taken." : "Properties left.");
        return TRUE;
      }
      case kWizard: {
        // The pages are declared before the sheet that points to them, so they are destroyed after
        // it.
        WizardPage welcome(300, PSWIZB_NEXT), details(310, PSWIZB_BACK | PSWIZB_NEXT), done(320, PSWIZB_BACK | PSWIZB_FINISH);
        CPropertySheet wizard("Wizard", this);
        for (WizardPage* p : {&welcome, &details, &done}) wizard.AddPage(p);
        wizard.SetWizardMode();
        wizard.m_psh.dwFlags &= ~PSH_HASHELP;
        // Only a finished wizard hands over its name, and it must be copied here, before the local
        // page ends.
        if (wizard.DoModal() == ID_WIZFINISH) wizardName = details.name;
        SetDlgItemText(kStatus, wizardName.empty() ? "The wizard was left." : "Hello, " + wizardName + ".");
        return TRUE;
      }
      default:
        return FALSE;
    }
  }
  void OnHScroll(UINT code, UINT pos, CWnd* bar) override {
    if (!bar) return;
    auto* sb = dynamic_cast<CScrollBar*>(bar);
    // The bar does not move by itself, so the new position is worked out and set here. Lines and
    // pages both step by one; at 7 a step right gives 8, which is clamped back to 7. Other codes,
    // such as the end of scrolling, set the same position again.
    int v = sb->GetScrollPos();
    if (code == SB_LINELEFT || code == SB_PAGELEFT) --v;
    if (code == SB_LINERIGHT || code == SB_PAGERIGHT) ++v;
    // The position in the message counts only for the two thumb codes.
    if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) v = static_cast<int>(pos);
    sb->SetScrollPos(std::clamp(v, 0, 7));
    SetDlgItemInt(kVolumeText, static_cast<UINT>(sb->GetScrollPos()), FALSE);
  }
  void OnDrawItem(int id, DRAWITEMSTRUCT* dis) override {
    if (id != kSwatch) {
      Default();
      return;
    }
    // An owner-drawn button: a colour swatch that sinks when pressed.
    RECT r = dis->rcItem;
    HBRUSH frame = CreateSolidBrush(RGB(0, 0, 0));
    FrameRect(dis->hDC, &r, frame);
    DeleteObject(frame);
    // When pressed, the top left moves in by one more pixel while the other edges stay, which
    // makes the swatch seem to sink.
    const int inset = (dis->itemState & ODS_SELECTED) ? 3 : 2;
    RECT inner{r.left + inset, r.top + inset, r.right - 2, r.bottom - 2};
    // tick is the value from the last data exchange, so the colour does not follow the check box
    // while it is being clicked.
    HBRUSH fill = CreateSolidBrush(tick ? RGB(0, 128, 0) : RGB(128, 0, 0));
    FillRect(dis->hDC, &inner, fill);
    DeleteObject(fill);
    SetBkMode(dis->hDC, TRANSPARENT);
    SetTextColor(dis->hDC, RGB(255, 255, 255));
    DrawText(dis->hDC, "Owner", -1, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (dis->itemState & ODS_FOCUS) {
      RECT f{inner.left + 2, inner.top + 2, inner.right - 2, inner.bottom - 2};
      DrawFocusRect(dis->hDC, &f);
    }
  }
};

// The desktop behind the dialogs.
class Desktop final : public platform::Window {
 public:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_ERASEBKGND) {
      const RECT c = ClientRect();
      FillRect(reinterpret_cast<HDC>(wParam), &c, GetSysColorBrush(COLOR_BACKGROUND));
      return 1;
    }
    if (msg == WM_PAINT) {
      PAINTSTRUCT ps;
      // Nothing is drawn, but the pair must still run: it marks the window as painted, and without
      // it WM_PAINT would keep coming.
      BeginPaint(this, &ps);
      EndPaint(this, &ps);
      return 0;
    }
    return DefWindowProc(msg, wParam, lParam);
  }
};

}  // namespace

int main() {
  // The backend first, so that a script that cannot be read stops the program at once.
  std::printf("backend: %s\n", platform::CurrentBackend().Name());
  Desktop desktop;
  if (!desktop.Create(nullptr, RECT{0, 0, 640, 480}, WS_POPUP | WS_VISIBLE, "nebrix dialogs")) {
    std::fprintf(stderr, "the window could not be made\n");
    return 1;
  }
  platform::SetMessageBoxTitle("nebrix dialogs");
  ControlsDialog dlg;
  const INT_PTR r = dlg.DoModal();
  if (r < 0) {
    std::fprintf(stderr, "the dialog's template is missing\n");
    return 1;
  }
  std::printf("result: %s\n", r == IDOK ? "ok" : "cancel");
  if (r == IDOK) {
    std::printf("name: %s\nremember: %d\nwhere: %s\nposition: %d\n", dlg.name.c_str(), dlg.tick,
                dlg.where == 1 ? "school" : "home", dlg.position);
    for (const std::string& t : dlg.titles) std::printf("title: %s\n", t.c_str());
  }
  // Printed even after a cancel, since the property sheet and the wizard are closed on their own,
  // apart from how the dialog ends.
  std::printf("greeting: %s\nloud: %d\nwizard: %s\n", dlg.general.greeting.c_str(), dlg.sound.loud, dlg.wizardName.c_str());
  return 0;
}
