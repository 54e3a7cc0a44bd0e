/*
 * Runs the open and save dialogs for work files and works out which file kind the user's choice
 * means. The open dialog's static hook finds its object through a file-level pointer that is set
 * while DoModal runs. Commands and erasing lead to RefreshPreview, which builds a path, tries the
 * header against the offered kinds until one reads, and updates the controls only on a change. The
 * kinds are held by address, so the caller's list must outlive the dialog.
 */
#include "shell/workfiles/CFileDlg.h"

#include "framework/core/XLockable.h"
#include "framework/formats/XWorkFileFormat.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPortDrawer.h"
#include "platform/base/Trace.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Palette.h"
#include "platform/gdi/Pen.h"
#include "platform/machine/CFile.h"
#include "platform/machine/Machine.h"
#include "shell/users/SUserList.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// The longest name, folder and joined path the preview looks at.
constexpr size_t kPreviewPathBuffer = 400;
constexpr COLORREF kNoPreviewGrey = RGB(192, 192, 192);

// The open dialog on the screen and whether its preview is set up.
COpenDlg* g_runningOpenDialog = nullptr;
bool g_previewInitialised = false;

XString Lower(XString s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

XString CurrentFolder() { return platform::CurrentMachine().CurrentDirectory(); }

const DWORD kOpenFlags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
const DWORD kSaveFlags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOREADONLYRETURN;

}  // namespace

// Without a users store the answer is empty, and CFileDlg::DoModal then stays in the current
// folder. A negative index means no such user: the guest is looked up, then added, and the program
// folder serves when adding fails too.
XFolderPath GetWorkFolder() {
  SUserList* users = GetUserList();
  if (!users) return XFolderPath();
  XFolderPath folder = users->GetCurrentUserFolder();
  if (!folder.IsEmpty()) return folder;
  LONG guest = users->FindUser(users->GetGuestName());
  if (guest < 0) guest = users->FindOrAddUser(users->GetGuestName());
  if (guest >= 0) return users->GetUser(guest).folder;
  return users->GetProgramFolder();
}

// ---- CFileDlg ---------------------------------------------------------------------------------

CFileDlg::CFileDlg(bool openMode, const XString& defaultExtension, const XString& filter,
                   const std::vector<FFileKind>& kinds, DWORD flags)
    : CFileDialog(openMode ? TRUE : FALSE, defaultExtension.empty() ? nullptr : defaultExtension.c_str(), nullptr,
                  flags, filter.c_str()),
      openMode_(openMode),
      kinds_(&kinds) {
  m_ofn.Flags |= OFN_ENABLETEMPLATE;
  // The older dialog style takes the template as the whole dialog, so the hook gets the dialog's
  // own window. With OFN_EXPLORER the template would be a child window beside the standard
  // controls.
  m_ofn.Flags &= ~OFN_EXPLORER;
}

INT_PTR CFileDlg::DoModal() {
  const XString before = CurrentFolder();
  const XFolderPath start = GetWorkFolder();
  if (!start.IsEmpty()) SetCurrentDirectory(start.c_str());
  const INT_PTR result = CFileDialog::DoModal();
  // Browsing can move the process's current folder, so it is put back on cancel as well as on OK.
  SetCurrentDirectory(before.c_str());
  if (result != IDOK) return result;
  chosenKind_.reset();
  if (openMode_) {
    for (const FFileKind& kind : Kinds()) {
      if (kind.Matches(GetPathName())) {
        chosenKind_ = std::make_unique<FFileKind>(kind);
        break;
      }
    }
  } else {
    // The filter index counts from 1, so the filter's types must stand in the order of Kinds():
    // index 2 gives Kinds()[1]. Index 0 wraps in the subtraction and is turned away by the first
    // test.
    const size_t index = m_ofn.nFilterIndex - 1;
    if (m_ofn.nFilterIndex >= 1 && index < Kinds().size()) chosenKind_ = std::make_unique<FFileKind>(Kinds()[index]);
  }
  return result;
}

XString CFileDlg::GetPathWithExtension() const {
  XString path = GetPathName();
  if (openMode_ || !chosenKind_) return path;
  // The search for "." starts behind the last separator, so a dot in a folder name does not count:
  // "C:\my.works\Film" still gets an extension.
  const size_t name = path.find_last_of("\\:");
  if (path.find('.', name == XString::npos ? 0 : name + 1) == XString::npos) {
    path += "." + Lower(chosenKind_->GetExtension());
  }
  return path;
}

// ---- CSaveDlg ---------------------------------------------------------------------------------

CSaveDlg::CSaveDlg(const XString& defaultExtension, const XString& filter, const std::vector<FFileKind>& kinds)
    : CFileDlg(false, defaultExtension, filter, kinds, kSaveFlags) {
  m_ofn.lpTemplateName = MAKEINTRESOURCE(ids::kSaveWorkTemplate);
}

void CSaveDlg::OnTypeChange() {
  // Index 0 becomes a huge number here, fails the range test and clears the default extension.
  const size_t index = static_cast<size_t>(GetCurrentFilterIndex() - 1);
  SetDefExt(index < Kinds().size() ? Lower(Kinds()[index].GetExtension()) : XString());
}

// ---- COpenDlg and its preview -----------------------------------------------------------------

// Opening never adds an extension: the dialog gets none.
COpenDlg::COpenDlg(const XString&, const XString& filter, const std::vector<FFileKind>& kinds)
    : CFileDlg(true, XString(), filter, kinds, kOpenFlags), previewWnd_(this) {
  m_ofn.Flags |= OFN_ENABLEHOOK;
  m_ofn.lpTemplateName = MAKEINTRESOURCE(ids::kOpenWorkTemplate);
  // The hook is a plain callback without an object, so g_runningOpenDialog must be set before the
  // dialog sends its first message.
  m_ofn.lpfnHook = &COpenDlg::PreviewHookProc;
}

COpenDlg::~COpenDlg() {
  if (previewWnd_.m_hWnd) previewWnd_.Detach();
  if (g_runningOpenDialog == this) g_runningOpenDialog = nullptr;
}

INT_PTR COpenDlg::DoModal() {
  COpenDlg* outer = g_runningOpenDialog;
  g_runningOpenDialog = this;
  g_previewInitialised = false;
  // A new run has new controls, so its first UpdatePreview must fill them even when path and
  // preview equal the last ones.
  previewKnown_ = false;
  const INT_PTR result = CFileDlg::DoModal();
  // The subclassed control ends with its dialog; dropping the handle lets the next run subclass a
  // new one.
  if (previewWnd_.m_hWnd) previewWnd_.Detach();
  g_runningOpenDialog = outer;
  g_previewInitialised = false;
  return result;
}

UINT_PTR COpenDlg::PreviewHookProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  COpenDlg* open = g_runningOpenDialog;
  if (message == WM_INITDIALOG) {
    g_previewInitialised = true;
    if (open && open->m_hWnd == dialog) {
      if (CWnd* label = open->GetDlgItem(ids::kPreviewAuthorLabel)) label->ShowWindow(SW_HIDE);
      open->previewWnd_.SubclassDlgItem(ids::kPreviewArea, open);
    }
    return TRUE;  // the dialog sets the focus
  }
  // Typing in the name box arrives as WM_COMMAND too. Commands before WM_INITDIALOG are passed
  // over, as the picture area is not subclassed yet.
  if (message == WM_COMMAND && g_previewInitialised && open && open->m_hWnd == dialog) open->RefreshPreview();
  return 0;
}

void COpenDlg::RefreshPreview() {
  // A joined path that is too long gives no preview rather than a cut path: a folder of 301
  // characters with its backslash and a name of 98 make 399 and pass, a name of 99 does not.
  XString name = GetDlgItemText(edt1).substr(0, kPreviewPathBuffer - 1);
  XString folder = CurrentFolder().substr(0, kPreviewPathBuffer - 1);
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  const XString path = folder + name;
  UpdatePreview(path.size() < kPreviewPathBuffer ? path : XString());
}

bool COpenDlg::ReadPreview(const XString& path, const FFileKind& kind, WorkFilePreview& preview) {
  preview = WorkFilePreview();
  std::vector<BYTE> bytes;
  try {
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return false;
    bytes.resize(std::min<size_t>(file.GetLength(), MaxWorkFileHeaderSize(kind.kind.size())));
    // The buffer shrinks to the bytes really read, so a short read reaches the parser as a cut
    // header and not as one padded with zeros.
    bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
  } catch (const CException&) {
    return false;
  }
  const XWorkFileParse parse = ParseWorkFileHeader(bytes.data(), bytes.size(), &kind.kind);
  // The preview wants format bytes 1 and 0 exactly, while FFile::ReadHeader takes them as they
  // come.
  if (parse.status != XWorkFileStatus::kOk || parse.header.format1 != 1 || parse.header.format2 != 0) return false;
  preview.author = parse.header.author;
  // A header without a thumbnail still ends UpdatePreview's search, though Shown() is then false.
  if (!parse.thumbnail) return true;
  auto map = std::make_unique<XPixelMap>(XSize(kThumbnailWidth, kThumbnailHeight), true);
  {
    XLocker lock(*map);
    BYTE* row = map->GetFirstRow();
    if (!row) return false;
    for (LONG y = 0; y < kThumbnailHeight; ++y, row += map->GetRowStep()) {
      std::memcpy(row, &parse.header.thumbnail[size_t(y) * kThumbnailWidth], kThumbnailWidth);
    }
  }
  preview.thumbnail = std::move(map);
  return true;
}

namespace {

std::vector<BYTE> PixelsOf(const XPixelMap* map) {
  std::vector<BYTE> out;
  if (!map || !map->GetDib()) return out;
  const XSize s = map->GetSize();
  for (LONG y = 0; y < s.cy; ++y)
    for (LONG x = 0; x < s.cx; ++x) out.push_back(map->GetDib()->GetPixelXY(x, y));
  return out;
}

}  // namespace

void COpenDlg::UpdatePreview(const XString& path) {
  WorkFilePreview next;
  if (!path.empty()) {
    // ReadPreview empties next at each try, so nothing of a failed kind is carried over to the
    // following one.
    for (const FFileKind& kind : Kinds()) {
      if (!kind.kind.empty() && ReadPreview(path, kind, next)) break;
    }
  }
  // Each read makes a new map, so thumbnails are compared by their pixels and not by address.
  const bool same = previewKnown_ && path == previewPath_ && next.Shown() == preview_.Shown() &&
                    next.author == preview_.author && PixelsOf(next.thumbnail.get()) == PixelsOf(preview_.thumbnail.get());
  if (same) return;
  preview_ = std::move(next);
  previewPath_ = path;
  previewKnown_ = true;
  const bool shown = preview_.Shown();
  SetDlgItemText(ids::kPreviewAuthor, shown ? preview_.author : XString());
  if (CWnd* label = GetDlgItem(ids::kPreviewAuthorLabel)) label->ShowWindow(shown ? SW_SHOW : SW_HIDE);
  SetDlgItemText(ids::kPreviewCaption, shown ? "Preview:" : "(No preview available)");
  // FALSE asks for no erase, which would come back through OnEraseBkgnd and read the file again.
  if (previewWnd_.m_hWnd) previewWnd_.Invalidate(FALSE);
  platform::Trace::Line("preview", {{"path", path}, {"shown", shown ? "yes" : "no"}, {"author", preview_.author}});
}

CPreviewWnd::~CPreviewWnd() {
  if (m_hWnd) Detach();
}

BOOL CPreviewWnd::OnEraseBkgnd(HDC) {
  if (g_previewInitialised && g_runningOpenDialog == dialog_) dialog_->RefreshPreview();
  return FALSE;
}

void CPreviewWnd::OnPaint() {
  Default();  // the static's own frame
  // The static's own painting has already validated the update region, so this draws over the
  // whole client area through GetDC instead of BeginPaint.
  HDC dc = GetDC();
  if (!dc) return;
  RECT area;
  GetClientRect(&area);
  const WorkFilePreview& preview = dialog_->GetPreview();
  if (preview.Shown()) {
    HPALETTE old = nullptr;
    if (CPalId* palette = GetPixelMapPalette()) {
      old = SelectPalette(dc, palette->GetSafeHandle(), FALSE);
      RealizePalette(dc);
    }
    XPortDrawer drawer(dc);
    drawer.DrawPixelMap(*preview.thumbnail, XRect(0, 0, kThumbnailWidth, kThumbnailHeight), XRect(area), nullptr, 0);
    if (old) SelectPalette(dc, old, FALSE);
  } else {
    HBRUSH grey = CreateSolidBrush(kNoPreviewGrey);
    FillRect(dc, &area, grey);
    DeleteObject(grey);
  }
  ReleaseDC(dc);
}
