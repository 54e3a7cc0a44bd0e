// The common file dialogs, open and save, in the old style: a file-name edit over a list of the
// files that match the chosen type, the current folder with its path and subfolders, the list
// of types and the drives (control ids as Windows gives them: 1090 and 1152 the name, 1120 the
// files, 1088 the folder, 1121 the folders, 1089 and 1136 the types, 1091 and 1137 the drives,
// 1 OK, 2 Cancel, 1038 Help, 1040 Read Only). The dialog is laid out from the program's
// template when OFN_ENABLETEMPLATE names one, else from the standard layout; the explorer
// style is not offered (a dialog asking for it gets the old style).
//
// While the dialog runs, the process's current folder is the folder it shows (a hook reads
// it); after it, the current folder stays there unless OFN_NOCHANGEDIR restores it.
//
// OK takes the name typed or chosen: a pattern ("*.txt") lists those files; a folder opens it;
// a name without "." gets the default extension (SetDefExt may change it while the dialog
// runs, as the save dialogs do when the type changes); then the flags' checks: the folder must
// exist (OFN_PATHMUSTEXIST), the file must exist (OFN_FILEMUSTEXIST), an existing file is
// replaced only when the user agrees (OFN_OVERWRITEPROMPT) and is not read-only
// (OFN_NOREADONLYRETURN). A hook (OFN_ENABLEHOOK) sees WM_INITDIALOG after the controls are
// filled (its lParam the OPENFILENAME) and every other message first; a non-zero answer to a
// message other than WM_INITDIALOG ends its handling.
//
// Under a script the dialog is driven like every dialog ("fill 1152 movie.rxv", "choose 1136
// #1", "press OK"); each OK that chooses a file is a trace line:
//   filedialog kind=save path="C:\NEBRIX\KID00001\MOVIE.RXV" type=1
#pragma once
#include "platform/dialogs/CDialog.h"

#include <string>
#include <vector>

// Flags, with the values of Windows.
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

// The control ids of the old-style dialog.
constexpr int stc3 = 1090, edt1 = 1152, lst1 = 1120, stc1 = 1088, lst2 = 1121, stc2 = 1089, cmb1 = 1136,
              stc4 = 1091, cmb2 = 1137, pshHelp = 1038, chx1 = 1040;

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// A resource id where a name is asked for.
inline LPCSTR MAKEINTRESOURCE(UINT id) { return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id)); }
inline bool IS_INTRESOURCE(LPCSTR name) { return reinterpret_cast<std::uintptr_t>(name) < 0x10000; }

struct OPENFILENAME {
  DWORD lStructSize = sizeof(OPENFILENAME);
  HWND hwndOwner = nullptr;
  LPCSTR lpstrFilter = nullptr;  // description NUL pattern NUL ..., ended by an empty string
  DWORD nFilterIndex = 1;        // from 1; after OK the type chosen
  LPSTR lpstrFile = nullptr;     // the initial name; after OK the path chosen (nMaxFile bytes)
  DWORD nMaxFile = 0;
  LPCSTR lpstrInitialDir = nullptr;
  LPCSTR lpstrTitle = nullptr;
  DWORD Flags = 0;
  WORD nFileOffset = 0;     // after OK: where the name begins in the path
  WORD nFileExtension = 0;  // after OK: where the extension begins (0: none)
  LPCSTR lpstrDefExt = nullptr;
  LPARAM lCustData = 0;
  LPOFNHOOKPROC lpfnHook = nullptr;
  LPCSTR lpTemplateName = nullptr;  // MAKEINTRESOURCE(id) or a name, with OFN_ENABLETEMPLATE
};

class CFileDialog : public CDialog {
 public:
  // The filter as the class library takes it: "Text (*.txt)|*.txt|All Files (*.*)|*.*||";
  // a pattern may list several, separated by ";".
  explicit CFileDialog(BOOL openFileDialog, LPCSTR defExt = nullptr, LPCSTR fileName = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                       CWnd* parent = nullptr);

  INT_PTR DoModal() override;

  // After OK: the whole path, the name, its extension and the name without extension.
  std::string GetPathName() const { return path_; }
  std::string GetFileName() const;
  std::string GetFileExt() const;
  std::string GetFileTitle() const;
  BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) ? TRUE : FALSE; }
  bool IsOpenDialog() const { return open_; }

  // The extension (without ".") given to a name typed without one; empty: none.
  void SetDefExt(const std::string& extension) {
    defExt_ = extension;
    m_ofn.lpstrDefExt = defExt_.empty() ? nullptr : defExt_.c_str();
  }
  const std::string& GetDefExt() const { return defExt_; }
  // The type chosen now, from 1.
  int GetCurrentFilterIndex() const;
  // The folder the dialog shows.
  std::string GetFolderPath() const { return folder_; }

  OPENFILENAME m_ofn;

  // The old-style layout that a dialog without its own template gets.
  static platform::DialogTemplate StandardTemplate(bool open);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // The chosen type changed (also once when the dialog opens).
  virtual void OnTypeChange() {}
  // A last say on the name chosen (GetPathName holds it); TRUE keeps the dialog open.
  virtual BOOL OnFileNameOK() { return FALSE; }

 private:
  struct Filter {
    std::string description;
    std::string patterns;
  };
  bool OpenFolder(const std::string& folder);
  void FillTypes();
  void FillDrives();
  void FillFolders();
  void FillFiles();
  void TypeChosen();
  std::string CurrentPatterns() const;
  // The checks of OK; true when the path may be taken.
  bool Accept(const std::string& path);
  std::string Resolve(const std::string& typed) const;

  bool open_;
  std::vector<Filter> filters_;
  std::string filterText_;  // lpstrFilter's storage
  std::string defExt_;
  std::string initialName_;
  std::string customPattern_;  // a pattern typed in the name box
  std::string folder_;
  std::vector<std::string> folderPaths_;  // the folder of each line of the folder list
  std::string path_;
  std::string startFolder_;
};
