/*
 * Runs the old-style open and save dialogs over the controls of a template and leaves the choice
 * in path_ and m_ofn. The constructor splits the filter, DoModal picks the template and remembers
 * the starting folder, and OnInitDialog fills the controls. From then on OpenFolder is the one way
 * to move: it changes the process's current folder, copies it to folder_ and refreshes both lists.
 * OnOK resolves the typed text against folder_ and either moves, lists a pattern, or has Accept
 * check the path before the dialog ends.
 */
#include "platform/dialogs/CFileDialog.h"

#include "platform/base/Trace.h"
#include "platform/dialogs/CControls.h"
#include "platform/dialogs/ControlStyles.h"
#include "platform/dialogs/DialogResources.h"
#include "platform/machine/FileSystem.h"

#include <algorithm>
#include <cctype>

namespace {

using platform::DialogItemTemplate;
using platform::MakeDialogItem;

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // signed char gives for letters beyond ASCII.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

bool IsFolder(const std::string& path) {
  const DWORD a = GetFileAttributes(path.c_str());
  // The failure value has every bit set, the directory bit included, so it must be ruled out
  // before the bit is tested.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::string& path) {
  const DWORD a = GetFileAttributes(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string CurrentFolder() {
  char buffer[MAX_PATH + 1] = {};
  const DWORD n = GetCurrentDirectory(sizeof buffer, buffer);
  // GetCurrentDirectory answers 0 on failure and the size it needs when the buffer is too small;
  // both cases fall back to the root of C:.
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string("C:\\");
}

std::string Join(const std::string& folder, const std::string& name) {
  // A root already ends in a backslash: "C:\" and "A" give "C:\A", and "C:\DOCS" and "A" give
  // "C:\DOCS\A".
  if (folder.empty() || folder.back() == '\\') return folder + name;
  return folder + "\\" + name;
}

// The names in a folder that match one of the patterns ("*.txt;*.doc"), folders or files.
std::vector<std::string> Names(const std::string& folder, const std::string& patterns, bool folders) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from <= patterns.size()) {
    size_t to = patterns.find(';', from);
    if (to == std::string::npos) to = patterns.size();
    std::string pattern = patterns.substr(from, to - from);
    // For a pattern of blanks only, find_first_not_of answers npos, so the whole text is erased
    // and the pattern is skipped below.
    pattern.erase(0, pattern.find_first_not_of(' '));
    from = to + 1;
    if (pattern.empty()) continue;
    WIN32_FIND_DATA fd;
    HANDLE h = FindFirstFile(Join(folder, pattern).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) continue;
    do {
      const std::string name = fd.cFileName;
      const bool isFolder = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      // In a do-while loop, continue jumps to the condition, so FindNextFile still moves on to the
      // next entry.
      if (name == "." || name == ".." || isFolder != folders) continue;
      // A file may match several patterns: with "*.txt;*.t*", A.TXT is found twice but listed
      // once.
      if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    } while (FindNextFile(h, &fd));
    FindClose(h);
  }
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
  return out;
}

}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defExt, LPCSTR fileName, DWORD flags, LPCSTR filter,
                         CWnd* parent)
    : open_(openFileDialog != FALSE), defExt_(defExt ? defExt : ""), initialName_(fileName ? fileName : "") {
  parent_ = parent;
  m_ofn.Flags = flags;
  // Points into defExt_, so each change of defExt_ has to set this pointer again, as SetDefExt
  // does.
  m_ofn.lpstrDefExt = defExt_.empty() ? nullptr : defExt_.c_str();
  // "A|*.a|B|*.b||": pairs until an empty description.
  const std::string f = filter ? filter : "";
  std::vector<std::string> parts;
  size_t from = 0;
  // "Text|*.txt|All|*.*||" splits into "Text", "*.txt", "All", "*.*" and an empty part. The loop
  // below makes two filters of the first four; the fifth has no partner and ends it.
  while (from < f.size()) {
    size_t to = f.find('|', from);
    if (to == std::string::npos) to = f.size();
    parts.push_back(f.substr(from, to - from));
    from = to + 1;
  }
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) break;
    filters_.push_back(Filter{parts[i], parts[i + 1]});
    // The NULs are added as characters, because a "\0" literal would count as an empty string and
    // add nothing.
    filterText_ += parts[i] + '\0' + parts[i + 1] + '\0';
  }
  filterText_ += '\0';
  // Taken only when the text is complete, since appending may move the string's storage.
  m_ofn.lpstrFilter = filterText_.c_str();
}

std::string CFileDialog::GetFileName() const {
  // The colon counts as a separator too, so "C:A.TXT" gives "A.TXT".
  const size_t at = path_.find_last_of("\\:");
  return at == std::string::npos ? path_ : path_.substr(at + 1);
}

std::string CFileDialog::GetFileExt() const {
  const std::string name = GetFileName();
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string CFileDialog::GetFileTitle() const {
  const std::string name = GetFileName();
  // Only the last extension goes: "A.B.TXT" gives "A.B". Without a dot rfind answers npos and the
  // whole name is kept.
  return name.substr(0, name.rfind('.'));
}

platform::DialogTemplate CFileDialog::StandardTemplate(bool open) {
  platform::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.caption = open ? "Open" : "Save As";
  t.cx = 264;
  t.cy = 134;
  t.face = "Helv";
  using platform::kButtonClass, platform::kStaticClass, platform::kEditClass, platform::kListBoxClass,
      platform::kComboBoxClass;
  // The shared style leaves out LBS_SORT, and only the file list adds it. The folder list must
  // keep the order of insertion, because its line numbers index folderPaths_.
  const DWORD list = LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP;
  t.items = {
      MakeDialogItem(kStaticClass, stc3, 6, 6, 76, 9, "File &Name:", SS_LEFT | WS_GROUP),
      MakeDialogItem(kEditClass, edt1, 6, 16, 90, 12, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
      MakeDialogItem(kListBoxClass, lst1, 6, 32, 90, 68, "", list | LBS_SORT),
      MakeDialogItem(kStaticClass, -1, 110, 6, 92, 9, "&Directories:", SS_LEFT | WS_GROUP),
      MakeDialogItem(kStaticClass, stc1, 110, 18, 92, 9, "", SS_LEFT | SS_NOPREFIX),
      MakeDialogItem(kListBoxClass, lst2, 110, 32, 92, 68, "", list),
      MakeDialogItem(kStaticClass, stc2, 6, 104, 90, 9, "List Files of &Type:", SS_LEFT | WS_GROUP),
      MakeDialogItem(kComboBoxClass, cmb1, 6, 114, 90, 52, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
      MakeDialogItem(kStaticClass, stc4, 110, 104, 92, 9, "Dri&ves:", SS_LEFT | WS_GROUP),
      MakeDialogItem(kComboBoxClass, cmb2, 110, 114, 92, 68, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
      MakeDialogItem(kButtonClass, IDOK, 208, 6, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP),
      MakeDialogItem(kButtonClass, IDCANCEL, 208, 24, 50, 14, "Cancel", BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP),
      MakeDialogItem(kButtonClass, pshHelp, 208, 46, 50, 14, "&Help", BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP),
      MakeDialogItem(kButtonClass, chx1, 208, 68, 50, 12, "&Read Only", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP),
  };
  return t;
}

INT_PTR CFileDialog::DoModal() {
  if (m_ofn.Flags & OFN_ENABLETEMPLATE) {
    // lpTemplateName may hold a number instead of a pointer; a value below 0x10000 is taken as an
    // id and must not be read as text.
    if (IS_INTRESOURCE(m_ofn.lpTemplateName)) {
      const auto id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(m_ofn.lpTemplateName));
      if (auto t = platform::LoadDialogTemplate(id)) InitModalIndirect(*t, parent_);
    } else if (auto t = platform::LoadDialogTemplate(m_ofn.lpTemplateName)) {
      InitModalIndirect(*t, parent_);
    }
  }
  // Also the way out when the program's own template could not be loaded. A template set earlier
  // is kept.
  if (!indirect_) InitModalIndirect(StandardTemplate(open_), parent_);
  if (m_ofn.lpstrFile && *m_ofn.lpstrFile) initialName_ = m_ofn.lpstrFile;
  // Read before the dialog opens, because OpenFolder moves the process's current folder.
  startFolder_ = CurrentFolder();
  path_.clear();
  const INT_PTR result = CDialog::DoModal();
  if (result == IDOK) {
    const size_t name = path_.find_last_of("\\:");
    m_ofn.nFileOffset = static_cast<WORD>(name == std::string::npos ? 0 : name + 1);
    const size_t dot = path_.rfind('.');
    // A dot before the name belongs to a folder. "C:\DOCS\A.TXT" gives offsets 8 and 10, while
    // "C:\A.B\README" gives 7 and 0.
    m_ofn.nFileExtension = static_cast<WORD>(dot == std::string::npos || dot < m_ofn.nFileOffset ? 0 : dot + 1);
    if (m_ofn.lpstrFile && m_ofn.nMaxFile > 0) {
      // One byte of the caller's buffer is kept for the closing NUL; path_ itself stays whole.
      const size_t n = std::min<size_t>(path_.size(), m_ofn.nMaxFile - 1);
      std::copy_n(path_.begin(), n, m_ofn.lpstrFile);
      m_ofn.lpstrFile[n] = '\0';
    }
    platform::Trace::Line("filedialog", {{"kind", open_ ? "open" : "save"}, {"path", path_},
                                         {"type", std::to_string(m_ofn.nFilterIndex)}});
  }
  // Applies after Cancel as well, since browsing alone has already moved the current folder.
  if (m_ofn.Flags & OFN_NOCHANGEDIR) SetCurrentDirectory(startFolder_.c_str());
  return result;
}

LRESULT CFileDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  const bool hooked = (m_ofn.Flags & OFN_ENABLEHOOK) && m_ofn.lpfnHook;
  if (msg == WM_INITDIALOG) {
    const LRESULT ours = CDialog::WindowProc(msg, wParam, lParam);
    if (!hooked) return ours;
    // The hook can raise the answer to TRUE, but a zero from it leaves the answer of OnInitDialog
    // standing.
    return m_ofn.lpfnHook(m_hWnd, msg, wParam, reinterpret_cast<LPARAM>(&m_ofn)) ? TRUE : ours;
  }
  if (hooked) {
    if (const UINT_PTR r = m_ofn.lpfnHook(m_hWnd, msg, wParam, lParam)) return static_cast<LRESULT>(r);
  }
  return CDialog::WindowProc(msg, wParam, lParam);
}

BOOL CFileDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_ofn.lpstrTitle) SetWindowText(m_ofn.lpstrTitle);
  if (CWnd* readOnly = GetDlgItem(chx1)) {
    if (m_ofn.Flags & OFN_HIDEREADONLY) readOnly->ShowWindow(SW_HIDE);
    // Set even when the box is hidden, because OnOK reads it back into OFN_READONLY.
    CheckDlgButton(chx1, (m_ofn.Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
  }
  if (CWnd* help = GetDlgItem(pshHelp); help && !(m_ofn.Flags & OFN_SHOWHELP)) help->ShowWindow(SW_HIDE);
  if (auto* name = GetDlgItemAs<CEdit>(edt1)) name->LimitText(MAX_PATH);
  // Types and drives come before OpenFolder, which lists files by the chosen type and selects the
  // current drive in the filled list.
  FillTypes();
  FillDrives();
  const std::string start = m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : startFolder_;
  // An initial folder that cannot be entered gives way to the one the process started in.
  if (!OpenFolder(start)) OpenFolder(startFolder_);
  SetDlgItemText(edt1, initialName_.empty() ? CurrentPatterns() : initialName_);
  OnTypeChange();
  return TRUE;
}

int CFileDialog::GetCurrentFilterIndex() const {
  auto* types = GetDlgItemAs<CComboBox>(cmb1);
  const int i = types ? types->GetCurSel() : -1;
  return i < 0 ? static_cast<int>(m_ofn.nFilterIndex) : i + 1;
}

std::string CFileDialog::CurrentPatterns() const {
  if (!customPattern_.empty()) return customPattern_;
  const int i = GetCurrentFilterIndex() - 1;
  if (i >= 0 && i < static_cast<int>(filters_.size())) return filters_[static_cast<size_t>(i)].patterns;
  return "*.*";
}

void CFileDialog::FillTypes() {
  auto* types = GetDlgItemAs<CComboBox>(cmb1);
  if (!types) return;
  types->ResetContent();
  for (const Filter& f : filters_) types->AddString(f.description);
  // Must return here, since clamp needs its lower bound of 1 not to exceed the number of filters.
  // With two filters, index 0 becomes 1 and 9 becomes 2.
  if (filters_.empty()) return;
  const DWORD index = std::clamp<DWORD>(m_ofn.nFilterIndex, 1, static_cast<DWORD>(filters_.size()));
  types->SetCurSel(static_cast<int>(index) - 1);
}

void CFileDialog::FillDrives() {
  auto* drives = GetDlgItemAs<CComboBox>(cmb2);
  if (!drives) return;
  drives->ResetContent();
  const DWORD mask = GetLogicalDrives();
  for (int d = 0; d < 26; ++d) {
    // Bit 0 stands for a:, so a mask of 12 (bits 2 and 3) lists c: and d:. OpenFolder looks the
    // drives up in the same lower-case form.
    if (mask & (1u << d)) drives->AddString(std::string(1, static_cast<char>('a' + d)) + ":");
  }
}

bool CFileDialog::OpenFolder(const std::string& folder) {
  // The argument must not be used after this line: callers pass folder_ itself or an entry of
  // folderPaths_, and both are overwritten below. On failure nothing has changed yet.
  if (!SetCurrentDirectory(folder.c_str())) return false;
  // Read back from the system, so that folder_ is a full path whatever form was asked for.
  folder_ = CurrentFolder();
  SetDlgItemText(stc1, Lower(folder_));
  if (auto* drives = GetDlgItemAs<CComboBox>(cmb2); drives && !folder_.empty()) {
    drives->SetCurSel(drives->FindString(-1, Lower(folder_.substr(0, 2))));
  }
  FillFolders();
  FillFiles();
  return true;
}

void CFileDialog::FillFolders() {
  auto* list = GetDlgItemAs<CListBox>(lst2);
  if (!list) return;
  list->ResetContent();
  folderPaths_.clear();
  // The path from the root, then the subfolders.
  std::string path;
  size_t from = 0;
  int current = -1;
  // "C:\DOCS\KID" gives the lines "c:\", "docs" and "kid", with "C:\", "C:\DOCS" and "C:\DOCS\KID"
  // in folderPaths_. Each AddString needs its push_back to keep the two in step.
  while (from < folder_.size()) {
    size_t to = folder_.find('\\', from);
    if (to == std::string::npos) to = folder_.size();
    const std::string part = folder_.substr(from, to - from);
    path = path.empty() ? part + "\\" : Join(path, part);
    if (!part.empty()) {
      current = list->AddString(Lower(path.size() <= 3 ? path : part));
      folderPaths_.push_back(path);
    }
    from = to + 1;
  }
  for (const std::string& sub : Names(folder_, "*.*", true)) {
    list->AddString(Lower(sub));
    folderPaths_.push_back(Join(folder_, sub));
  }
  // Selects the open folder itself, the last line of the path and the one just above its
  // subfolders.
  list->SetCurSel(current);
}

void CFileDialog::FillFiles() {
  auto* list = GetDlgItemAs<CListBox>(lst1);
  if (!list) return;
  list->ResetContent();
  for (const std::string& name : Names(folder_, CurrentPatterns(), false)) list->AddString(name);
}

void CFileDialog::TypeChosen() {
  // Cleared first, because CurrentPatterns prefers a typed pattern to the chosen type. A plain
  // file name in the box survives the change of type.
  customPattern_.clear();
  const std::string typed = GetDlgItemText(edt1);
  if (typed.empty() || HasWildcard(typed)) SetDlgItemText(edt1, CurrentPatterns());
  FillFiles();
  OnTypeChange();
}

BOOL CFileDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(static_cast<DWORD>(wParam));
  const int code = HIWORD(static_cast<DWORD>(wParam));
  if (id == cmb1 && code == CBN_SELCHANGE) {
    TypeChosen();
    return TRUE;
  }
  if (id == cmb2 && code == CBN_SELCHANGE) {
    auto* drives = GetDlgItemAs<CComboBox>(cmb2);
    const std::string drive = drives ? drives->GetLBText(drives->GetCurSel()) : std::string();
    // The backslash asks for the drive's root; "d:" alone would mean the current folder on that
    // drive.
    if (drive.empty() || !OpenFolder(drive + "\\")) {
      MessageBox("Drive " + drive + " is not ready.", GetWindowText(), MB_OK | MB_ICONEXCLAMATION);
      // folder_ is unchanged after the failure, so this puts the drive list back on the drive
      // still shown.
      OpenFolder(folder_);
    }
    return TRUE;
  }
  if (id == lst1 && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
    auto* list = GetDlgItemAs<CListBox>(lst1);
    if (list && list->GetCurSel() >= 0) SetDlgItemText(edt1, list->GetText(list->GetCurSel()));
    // The name is already in the edit box, so a double click takes the same path as typing it and
    // pressing OK.
    if (code == LBN_DBLCLK) OnOK();
    return TRUE;
  }
  if (id == lst2 && code == LBN_DBLCLK) {
    auto* list = GetDlgItemAs<CListBox>(lst2);
    const int i = list ? list->GetCurSel() : -1;
    if (i >= 0 && i < static_cast<int>(folderPaths_.size())) OpenFolder(folderPaths_[static_cast<size_t>(i)]);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// "C:\A\.\B\..\C" as "C:\A\C" (never above the drive's root).
static std::string Normalize(const std::string& path) {
  std::vector<std::string> parts;
  size_t from = 0;
  while (from <= path.size()) {
    size_t to = path.find_first_of("\\/", from);
    if (to == std::string::npos) to = path.size();
    const std::string part = path.substr(from, to - from);
    from = to + 1;
    // Doubled and trailing separators leave empty parts, which are dropped: "C:\DOCS\" becomes
    // "C:\DOCS".
    if (part == "." || (part.empty() && !parts.empty())) continue;
    if (part == "..") {
      // The first part, the drive, is never removed, so "C:\..\A" gives "C:\A".
      if (parts.size() > 1) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + parts[i];
  // A drive left alone gets its backslash back, as "C:" would not name the root.
  if (parts.size() == 1) out += "\\";
  return out;
}

std::string CFileDialog::Resolve(const std::string& typed) const {
  if (typed.size() >= 2 && typed[1] == ':') return Normalize(typed);
  // With "C:\DOCS" open, "\A.TXT" becomes "C:\A.TXT" and "A.TXT" becomes "C:\DOCS\A.TXT".
  if (!typed.empty() && typed[0] == '\\') return Normalize(folder_.substr(0, 2) + typed);
  return Normalize(Join(folder_, typed));
}

void CFileDialog::OnOK() {
  std::string typed = GetDlgItemText(edt1);
  typed.erase(0, typed.find_first_not_of(' '));
  while (!typed.empty() && typed.back() == ' ') typed.pop_back();
  if (typed.empty()) {
    MessageBeep(0);
    return;
  }
  const std::string whole = Resolve(typed);
  const size_t cut = whole.find_last_of('\\');
  const std::string name = cut == std::string::npos ? whole : whole.substr(cut + 1);
  if (HasWildcard(name)) {
    // The folder part is opened first: "SUB\*.txt" moves to SUB and then lists "*.txt". If it
    // cannot be opened, the earlier pattern stays in force.
    if (cut != std::string::npos && !OpenFolder(whole.substr(0, cut + 1))) return;
    customPattern_ = name;
    SetDlgItemText(edt1, name);
    FillFiles();
    return;
  }
  // Tested before the default extension is added, so that typing a folder's name opens it.
  if (IsFolder(whole)) {
    OpenFolder(whole);
    SetDlgItemText(edt1, CurrentPatterns());
    return;
  }
  std::string path = whole;
  // With "RXV" as default, "MOVIE" becomes "MOVIE.RXV"; "MOVIE." already has a dot and stays as it
  // is.
  if (name.find('.') == std::string::npos && !defExt_.empty()) path += "." + defExt_;
  if (!Accept(path)) return;
  if (!UpdateData(TRUE)) return;
  // Stored before OnFileNameOK, which reads it through GetPathName, and cleared again when that
  // method keeps the dialog open.
  path_ = path;
  m_ofn.nFilterIndex = static_cast<DWORD>(GetCurrentFilterIndex());
  if (IsDlgButtonChecked(chx1)) {
    m_ofn.Flags |= OFN_READONLY;
  } else {
    m_ofn.Flags &= ~OFN_READONLY;
  }
  if (OnFileNameOK()) {
    path_.clear();
    return;
  }
  EndDialog(IDOK);
}

bool CFileDialog::Accept(const std::string& path) {
  const std::string caption = GetWindowText();
  const size_t cut = path.find_last_of('\\');
  // The folder keeps its closing backslash, so a file in the root is checked against "C:\" and not
  // "C:".
  const std::string folder = cut == std::string::npos ? folder_ : path.substr(0, cut + 1);
  const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  // OFN_FILEMUSTEXIST brings the folder check with it, for save dialogs too; the file check below
  // is for open dialogs only.
  if ((m_ofn.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsFolder(folder)) {
    MessageBox(name + "\nPath does not exist.\nPlease verify the correct path was given.", caption,
               MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  const bool exists = IsFile(path);
  if (open_ && (m_ofn.Flags & OFN_FILEMUSTEXIST) && !exists) {
    MessageBox(name + "\nFile not found.\nPlease verify the correct filename was given.", caption,
               MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // exists is tested first, so the attributes read here are those of a file just found. This check
  // precedes the overwrite question, so the user is not asked about a file that would be refused.
  if (!open_ && exists && (m_ofn.Flags & OFN_NOREADONLYRETURN) &&
      (GetFileAttributes(path.c_str()) & FILE_ATTRIBUTE_READONLY)) {
    MessageBox(path + "\nThis file exists with Read Only attribute.\nPlease use a different file name.", caption,
               MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (!open_ && exists && (m_ofn.Flags & OFN_OVERWRITEPROMPT)) {
    // Any answer but Yes returns false, and OnOK then leaves the dialog open for another name.
    return MessageBox(path + " already exists.\nDo you want to replace it?", caption,
                      MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
  }
  return true;
}
