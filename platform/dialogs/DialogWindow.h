// The dialog manager: a window made from a template, with its controls placed in dialog units,
// its frame (border, caption and close box) drawn by the layer, the keyboard interface
// (Tab and Shift+Tab through the tab stops, the arrows through a group, Enter for the default
// button, Escape for Cancel, the underlined letters), the default button, and the modal loop.
#pragma once
#include "platform/dialogs/Control.h"
#include "platform/dialogs/DialogFont.h"
#include "platform/dialogs/template/DialogTemplate.h"
#include "platform/windows/MessageBox.h"

namespace platform {

class DialogWindow : public Window {
 public:
  DialogWindow() = default;
  ~DialogWindow() override;

  // The dialog window of a handle, or null.
  static DialogWindow* From(HWND hwnd);

  // Makes the window and its controls. A template with WS_CHILD makes a child of `parent`
  // (a property page); else a popup owned by `parent` (its top-level window). The handler is
  // attached before the first message, so it sees WM_INITDIALOG (whose lParam is `initParam`).
  // False when the window cannot be made or WM_INITDIALOG's handler destroyed it.
  bool CreateFromTemplate(const DialogTemplate& t, Window* parent, WindowHandler* handler, LPARAM initParam,
                          const std::string& name);

  const std::string& Name() const { return name_; }  // the template's id or name, for traces
  SIZE BaseUnits() const { return base_; }
  HFONT DialogFont() const { return font_; }
  Window* Owner() const { return owner_; }
  RECT UnitsToPixels(const RECT& units) const { return DialogUnitsToPixels(units, base_); }

  // The modal loop: the owner is disabled until EndDialog; answers the result.
  int RunModal();
  void End(int result);
  bool Ended() const { return ended_; }
  int Result() const { return result_; }
  bool IsModal() const { return modal_; }

  // The keyboard interface for a message of a window inside this dialog; true: handled.
  bool IsDialogMessage(MSG& msg);
  Window* NextTabItem(Window* from, bool previous);
  Window* NextGroupItem(Window* from, bool previous);
  // Moves the focus to a control (selecting an edit's text) as Tab does.
  void FocusControl(Window* control);
  int DefaultId();
  // The controls, in tab order (descendants of child dialogs with WS_EX_CONTROLPARENT included).
  std::vector<Window*> Controls();

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool FilterMessage(MSG& msg) override;

 private:
  friend class DialogFrame;
  void PaintFrame();
  RECT CaptionRect() const;
  RECT CloseBoxRect() const;
  bool Mnemonic(char c);
  Window* ControlAtFocus();

  std::string name_;
  SIZE base_{4, 8};
  HFONT font_ = nullptr;
  Window* owner_ = nullptr;
  bool modal_ = false;
  bool ended_ = false;
  int result_ = 0;
  int defId_ = 0;
  Window* lastFocus_ = nullptr;
  bool dragging_ = false;
  bool closePressed_ = false;
  POINT dragFrom_{};
  RECT dragStart_{};
};

// Frame sizes of the dialogs drawn by the layer.
constexpr int kDialogBorder = 3;
constexpr int kDialogCaption = 18;

}  // namespace platform

// The Windows calls of the dialog manager.
BOOL EndDialog(HWND dialog, int result);
BOOL IsDialogMessage(HWND dialog, MSG* msg);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
UINT GetDlgItemText(HWND dialog, int id, char* out, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
