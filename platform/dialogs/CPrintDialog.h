// The print and print-setup dialogs over the printers of WIN.INI [Devices]: the printer, the
// range (All; pages and selection unless the flags remove them), the copies, and in the
// set-up dialog the orientation. On OK the choice is in m_pd: a device mode (written into
// the handle given, else a new one) and device names (a new handle when the choice differs
// from the names given, which are then the caller's to free), and with PD_RETURNDC the
// printer's context. The dialog never frees a handle it was given.
#pragma once
#include "platform/dialogs/CControls.h"
#include "platform/dialogs/CDialog.h"
#include "platform/print/DevMode.h"

#include <string>

constexpr DWORD PD_ALLPAGES = 0x0, PD_SELECTION = 0x1, PD_PAGENUMS = 0x2, PD_NOSELECTION = 0x4,
                PD_NOPAGENUMS = 0x8, PD_COLLATE = 0x10, PD_PRINTTOFILE = 0x20, PD_PRINTSETUP = 0x40,
                PD_NOWARNING = 0x80, PD_RETURNDC = 0x100, PD_RETURNIC = 0x200, PD_RETURNDEFAULT = 0x400,
                PD_SHOWHELP = 0x800, PD_USEDEVMODECOPIES = 0x40000, PD_DISABLEPRINTTOFILE = 0x80000,
                PD_HIDEPRINTTOFILE = 0x100000, PD_NONETWORKBUTTON = 0x200000;

struct PRINTDLG {
  DWORD lStructSize = 66;
  HWND hwndOwner = nullptr;
  HGLOBAL hDevMode = nullptr;
  HGLOBAL hDevNames = nullptr;
  HDC hDC = nullptr;
  DWORD Flags = 0;
  WORD nFromPage = 0, nToPage = 0, nMinPage = 0, nMaxPage = 0, nCopies = 1;
};

class CPrintDialog : public CDialog {
 public:
  // Control ids of the dialogs.
  static constexpr int kPrinter = 1139, kWhere = 1099, kAll = 1056, kSelection = 1057, kPages = 1058,
                       kCopies = 1154, kToFile = 1040, kPortrait = 1060, kLandscape = 1061;

  explicit CPrintDialog(BOOL printSetupOnly,
                        DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                      PD_NOSELECTION,
                        CWnd* parent = nullptr);
  PRINTDLG m_pd;

  INT_PTR DoModal() override;
  HDC GetPrinterDC() const { return m_pd.hDC; }
  HDC CreatePrinterDC();
  std::string GetDeviceName() const;
  std::string GetDriverName() const;
  std::string GetPortName() const;
  int GetCopies() const { return m_pd.nCopies; }
  BOOL PrintAll() const { return !(m_pd.Flags & (PD_SELECTION | PD_PAGENUMS)); }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  bool setupOnly_;
  std::vector<std::string> printers_;
  void ShowWhere();
};
