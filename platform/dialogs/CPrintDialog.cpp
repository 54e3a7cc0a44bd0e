/*
 * Builds the print and print-setup dialogs in memory and turns the user's choice into the handles
 * and flags of m_pd. The constructor fixes the flags, which shape the template; DoModal refuses to
 * open without a printer, OnInitDialog fills the controls from m_pd, and OnOK writes them back.
 * The result lives in m_pd, so the name getters and CreatePrinterDC read its handles afresh
 * instead of the controls. The printer list comes from platform::InstalledPrinters, and a chosen
 * name is looked up again with FindPrinter before use.
 */
#include "platform/dialogs/CPrintDialog.h"

#include "platform/print/Printers.h"

#include <algorithm>
#include <cctype>
#include <cstring>

using platform::DialogItemTemplate;
using platform::DialogTemplate;

namespace {

// Sizes are dialog units. The buttons hang off the bottom right: the print dialog is 220 by 112,
// so y is 92, OK starts at 106 and Cancel at 162.
DialogTemplate PrintTemplate(bool setup, DWORD flags) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.caption = setup ? "Print Setup" : "Print";
  t.cx = 220;
  t.cy = setup ? 96 : 112;
  using namespace platform;
  t.items = {
      MakeDialogItem(kButtonClass, -1, 6, 4, 208, 40, "Printer", BS_GROUPBOX),
      MakeDialogItem(kStaticClass, -1, 12, 17, 30, 8, "&Name:", SS_LEFT),
      MakeDialogItem(kComboBoxClass, CPrintDialog::kPrinter, 44, 15, 164, 80, "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL),
      MakeDialogItem(kStaticClass, -1, 12, 31, 30, 8, "Where:", SS_LEFT),
      MakeDialogItem(kStaticClass, CPrintDialog::kWhere, 44, 31, 164, 8, "", SS_LEFT | SS_NOPREFIX),
  };
  if (setup) {
    t.items.push_back(MakeDialogItem(kButtonClass, -1, 6, 48, 100, 40, "Orientation", BS_GROUPBOX));
    t.items.push_back(MakeDialogItem(kButtonClass, CPrintDialog::kPortrait, 12, 60, 80, 10, "P&ortrait",
                              BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP));
    t.items.push_back(MakeDialogItem(kButtonClass, CPrintDialog::kLandscape, 12, 73, 80, 10, "L&andscape", BS_AUTORADIOBUTTON));
  } else {
    t.items.push_back(MakeDialogItem(kButtonClass, -1, 6, 48, 100, 44, "Print range", BS_GROUPBOX));
    t.items.push_back(MakeDialogItem(kButtonClass, CPrintDialog::kAll, 12, 59, 80, 10, "&All", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP));
    DialogItemTemplate pages = MakeDialogItem(kButtonClass, CPrintDialog::kPages, 12, 70, 80, 10, "Pa&ges", BS_AUTORADIOBUTTON);
    // A choice the flags rule out stays in view but disabled, so the layout of the range box does
    // not depend on the flags.
    if (flags & PD_NOPAGENUMS) pages.style |= WS_DISABLED;
    DialogItemTemplate sel = MakeDialogItem(kButtonClass, CPrintDialog::kSelection, 12, 81, 80, 10, "&Selection", BS_AUTORADIOBUTTON);
    if (flags & PD_NOSELECTION) sel.style |= WS_DISABLED;
    t.items.push_back(pages);
    t.items.push_back(sel);
    t.items.push_back(MakeDialogItem(kButtonClass, -1, 112, 48, 102, 28, "Copies", BS_GROUPBOX));
    t.items.push_back(MakeDialogItem(kStaticClass, -1, 118, 61, 56, 8, "Number of &copies:", SS_LEFT));
    t.items.push_back(MakeDialogItem(kEditClass, CPrintDialog::kCopies, 178, 59, 28, 12, "", WS_BORDER | WS_TABSTOP | ES_NUMBER));
    DialogItemTemplate file = MakeDialogItem(kButtonClass, CPrintDialog::kToFile, 112, 80, 100, 10, "Print to fi&le", BS_AUTOCHECKBOX | WS_TABSTOP);
    if (flags & PD_HIDEPRINTTOFILE) file.style &= ~WS_VISIBLE;
    if (flags & PD_DISABLEPRINTTOFILE) file.style |= WS_DISABLED;
    t.items.push_back(file);
  }
  const int y = t.cy - 20;
  t.items.push_back(MakeDialogItem(kButtonClass, IDOK, t.cx - 114, y, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP));
  t.items.push_back(MakeDialogItem(kButtonClass, IDCANCEL, t.cx - 58, y, 50, 14, "Cancel", BS_PUSHBUTTON | WS_TABSTOP));
  return t;
}

bool SameText(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal reads b for the whole length of a. The casts
  // keep tolower off negative values, for which it is undefined.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent) : setupOnly_(printSetupOnly != FALSE) {
  platform::EnsurePrinting();
  // The set-up dialog returns no device context unless the caller's own flags ask for one.
  m_pd.Flags = flags | (setupOnly_ ? PD_PRINTSETUP : PD_RETURNDC);
  InitModalIndirect(PrintTemplate(setupOnly_, m_pd.Flags), parent, setupOnly_ ? "printsetup" : "print");
}

INT_PTR CPrintDialog::DoModal() {
  // Past this check there is at least one printer, so OnInitDialog has an entry to select.
  if (platform::InstalledPrinters().empty()) {
    if (!(m_pd.Flags & PD_NOWARNING)) {
      MessageBox("No printers are installed. To install a printer, add it to the Devices section of WIN.INI.",
                 "Print", MB_OK | MB_ICONEXCLAMATION);
    }
    return IDCANCEL;
  }
  return CDialog::DoModal();
}

BOOL CPrintDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* combo = GetDlgItemAs<CComboBox>(kPrinter);
  std::string current;
  if (auto names = platform::ReadDevNames(m_pd.hDevNames)) current = names->device;
  if (current.empty() || !platform::FindPrinter(current)) {
    if (auto def = platform::DefaultPrinter()) current = def->name;
  }
  printers_.clear();
  for (const auto& p : platform::InstalledPrinters()) {
    printers_.push_back(p.name);
    // The list is not sorted, so entries are appended and index i still names this printer after
    // later additions.
    const int i = combo->AddString(p.name);
    if (SameText(p.name, current)) combo->SetCurSel(i);
  }
  if (combo->GetCurSel() < 0) combo->SetCurSel(0);
  ShowWhere();
  const auto mode = platform::ReadDevMode(m_pd.hDevMode);
  if (setupOnly_) {
    const bool landscape = mode && mode->dmOrientation == DMORIENT_LANDSCAPE;
    CheckRadioButton(kPortrait, kLandscape, landscape ? kLandscape : kPortrait);
  } else {
    // The call clears ids kAll 1056 to kPages 1058 and checks one; PD_SELECTION wins if both range
    // flags are set.
    CheckRadioButton(kAll, kPages, (m_pd.Flags & PD_SELECTION) ? kSelection : (m_pd.Flags & PD_PAGENUMS) ? kPages : kAll);
    // The count comes from the device mode when the flags say so and it holds a positive one, else
    // from nCopies, with 0 raised to 1.
    const int copies = (m_pd.Flags & PD_USEDEVMODECOPIES) && mode && mode->dmCopies > 0 ? mode->dmCopies : std::max<int>(m_pd.nCopies, 1);
    SetDlgItemInt(kCopies, static_cast<UINT>(copies), FALSE);
    // Four digits match the upper limit of 9999 in OnOK.
    if (auto* e = GetDlgItemAs<CEdit>(kCopies)) e->LimitText(4);
  }
  return TRUE;
}

void CPrintDialog::ShowWhere() {
  auto* combo = GetDlgItemAs<CComboBox>(kPrinter);
  const int i = combo->GetCurSel();
  std::string where;
  if (i >= 0) {
    if (auto p = platform::FindPrinter(combo->GetLBText(i))) where = p->port;
  }
  SetDlgItemText(kWhere, where);
}

BOOL CPrintDialog::OnCommand(WPARAM wParam, LPARAM) {
  if (LOWORD(static_cast<DWORD>(wParam)) == kPrinter && HIWORD(static_cast<DWORD>(wParam)) == CBN_SELCHANGE) ShowWhere();
  return FALSE;
}

void CPrintDialog::OnOK() {
  auto* combo = GetDlgItemAs<CComboBox>(kPrinter);
  const int i = combo->GetCurSel();
  auto printer = i >= 0 ? platform::FindPrinter(combo->GetLBText(i)) : std::nullopt;
  if (!printer) {
    MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  int copies = 1;
  if (!setupOnly_) {
    BOOL ok = FALSE;
    copies = static_cast<int>(GetDlgItemInt(kCopies, &ok, FALSE));
    if (!ok || copies < 1 || copies > 9999) {
      MessageBox("The number of copies must be between 1 and 9999.", "Print", MB_OK | MB_ICONEXCLAMATION);
      GotoDlgCtrl(GetDlgItem(kCopies));
      return;
    }
    // Both bits are cleared first, as the flags may carry the range from before; with neither set
    // PrintAll is true.
    m_pd.Flags &= ~(PD_SELECTION | PD_PAGENUMS);
    if (IsDlgButtonChecked(kSelection)) m_pd.Flags |= PD_SELECTION;
    if (IsDlgButtonChecked(kPages)) m_pd.Flags |= PD_PAGENUMS;
  }
  // The print dialog has no orientation buttons, so it carries over the orientation of the given
  // device mode, or portrait when there is none.
  const SHORT orientation = setupOnly_ ? (IsDlgButtonChecked(kLandscape) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT)
                                       : [&] {
                                           auto m = platform::ReadDevMode(m_pd.hDevMode);
                                           return m && m->dmOrientation == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE
                                                                                               : DMORIENT_PORTRAIT;
                                         }();
  // The device mode: into the handle given when it holds one, else a new one.
  HGLOBAL fresh = platform::MakeDevMode(printer->name, orientation);
  // The copy starts from the mode just made for the chosen printer: of the caller's device mode at
  // most the orientation survives. In the set-up dialog copies is still 1.
  DEVMODE dm = *platform::ReadDevMode(fresh);
  dm.dmCopies = static_cast<SHORT>(copies);
  dm.dmFields |= DM_COPIES;
  // GlobalSize of a null handle is 0, so that case and a block too small for a DEVMODE both take
  // the new handle. Otherwise the caller's handle stays valid with new contents.
  if (GlobalSize(m_pd.hDevMode) >= sizeof(DEVMODE)) {
    GlobalFree(fresh);
    std::memcpy(GlobalLock(m_pd.hDevMode), &dm, sizeof dm);
    GlobalUnlock(m_pd.hDevMode);
  } else {
    std::memcpy(GlobalLock(fresh), &dm, sizeof dm);
    GlobalUnlock(fresh);
    m_pd.hDevMode = fresh;
  }
  const platform::DeviceNames names{printer->driver, printer->name, printer->port, false};
  const auto given = platform::ReadDevNames(m_pd.hDevNames);
  if (!given || given->driver != names.driver || given->device != names.device || given->port != names.port)
    m_pd.hDevNames = platform::MakeDevNames(names);
  // With PD_USEDEVMODECOPIES the count travels in dmCopies: for 3 copies dmCopies is 3 and
  // nCopies, and so GetCopies, is 1.
  m_pd.nCopies = (m_pd.Flags & PD_USEDEVMODECOPIES) ? 1 : static_cast<WORD>(copies);
  if (m_pd.Flags & (PD_RETURNDC | PD_RETURNIC)) m_pd.hDC = CreateDC(printer->driver.c_str(), printer->name.c_str(), printer->port.c_str(), &dm);
  EndDialog(IDOK);
}

HDC CPrintDialog::CreatePrinterDC() {
  const auto names = platform::ReadDevNames(m_pd.hDevNames);
  if (!names) return nullptr;
  const auto mode = platform::ReadDevMode(m_pd.hDevMode);
  // Without a device mode CreateDC uses the printer's own defaults. The context is not deleted
  // here, so that falls to the caller.
  m_pd.hDC = CreateDC(names->driver.c_str(), names->device.c_str(), names->port.c_str(), mode ? &*mode : nullptr);
  return m_pd.hDC;
}

// Before OK this reflects the names handle the caller gave; when no names can be read the result
// is an empty string.
std::string CPrintDialog::GetDeviceName() const {
  auto n = platform::ReadDevNames(m_pd.hDevNames);
  return n ? n->device : std::string();
}
std::string CPrintDialog::GetDriverName() const {
  auto n = platform::ReadDevNames(m_pd.hDevNames);
  return n ? n->driver : std::string();
}
std::string CPrintDialog::GetPortName() const {
  auto n = platform::ReadDevNames(m_pd.hDevNames);
  return n ? n->port : std::string();
}
