// Dialog data exchange: the members of a dialog and its controls, both ways. With save set the
// controls are read into the members (and checked); without it the members go to the
// controls. A check that fails shows its message and stops the exchange (UpdateData FALSE).
#pragma once
#include "platform/dialogs/CWnd.h"

#include <string>

// Thrown by CDataExchange::Fail; UpdateData answers FALSE.
struct DataExchangeFailure {};

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL save) : m_pDlgWnd(dialog), m_bSaveAndValidate(save) {}
  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
  // The control with this id (the last one prepared is where the focus goes on a failure).
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  [[noreturn]] void Fail();
  HWND LastControl() const { return last_; }

 private:
  HWND last_ = nullptr;
  bool lastIsEdit_ = false;
};

void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the checked button of the radio group that starts at `id`; -1 when none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_LBString(CDataExchange* dx, int id, std::string& value);
void DDX_CBString(CDataExchange* dx, int id, std::string& value);
void DDX_Scroll(CDataExchange* dx, int id, int& value);
// On loading, limits the edit to `count` characters; on saving, refuses a longer text.
void DDV_MaxChars(CDataExchange* dx, const std::string& value, int count);
void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max);
