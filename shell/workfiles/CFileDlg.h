// The common file dialogs of the work files (FFileDialog runs them): CFileDlg starts in the
// child's own folder and finds the kind of the file chosen; COpenDlg shows a preview of the work
// file pointed at (its thumbnail and author) in the open template 10100; CSaveDlg uses the save
// template 10101 and gives a name typed without "." the chosen kind's extension before it asks
// whether to replace a file of that name.
#pragma once
#include "framework/core/XPath.h"
#include "framework/core/XString.h"
#include "platform/dialogs/CFileDialog.h"
#include "shell/workfiles/FFileKind.h"

#include <memory>
#include <vector>

class XPixelMap;

// The templates and the preview's controls.
namespace ids {
constexpr UINT kOpenWorkTemplate = 10100;
constexpr UINT kSaveWorkTemplate = 10101;
constexpr int kPreviewArea = 10101;
constexpr int kPreviewAuthor = 10102;
constexpr int kPreviewCaption = 8102;
constexpr int kPreviewAuthorLabel = 8103;
}  // namespace ids

// Where the work dialogs start: the current user's folder, or the guest's when there is no
// valid current user (made when the guest has none); the folder of the user folders when there
// is no users store. Never the temporary folder.
XFolderPath GetWorkFolder();

class CFileDlg : public CFileDialog {
 public:
  CFileDlg(bool openMode, const XString& defaultExtension, const XString& filter,
           const std::vector<FFileKind>& kinds, DWORD flags);

  // Runs the dialog in the work folder and puts the process's current folder back after it.
  // On OK the chosen kind is found: opening, the first offered kind that matches the file;
  // saving, the kind of the type chosen.
  INT_PTR DoModal() override;
  // The chosen path; saving, a name without "." gets "." and the chosen kind's extension in
  // lower case. Opening, the path as chosen: a work file named without "." stays itself.
  XString GetPathWithExtension() const;
  const FFileKind* GetChosenKind() const { return chosenKind_.get(); }

 protected:
  const std::vector<FFileKind>& Kinds() const { return *kinds_; }

 private:
  std::unique_ptr<FFileKind> chosenKind_;
  bool openMode_;
  const std::vector<FFileKind>* kinds_;
};

// What the open dialog's preview shows.
struct WorkFilePreview {
  std::unique_ptr<XPixelMap> thumbnail;
  XString author;
  bool Shown() const { return thumbnail != nullptr && !author.empty(); }
};

class COpenDlg;

// The preview's picture area: it draws the thumbnail (or the grey of no preview) over the
// static it subclasses, and refreshes the preview from the name box whenever it is erased.
class CPreviewWnd : public CWnd {
 public:
  explicit CPreviewWnd(COpenDlg* dialog) : dialog_(dialog) {}
  ~CPreviewWnd() override;

 protected:
  BOOL OnEraseBkgnd(HDC dc) override;
  void OnPaint() override;

 private:
  COpenDlg* dialog_;
};

class COpenDlg : public CFileDlg {
 public:
  COpenDlg(const XString& defaultExtension, const XString& filter, const std::vector<FFileKind>& kinds);
  ~COpenDlg() override;

  INT_PTR DoModal() override;

  // Reads the header of the file at the path as a work file of the kind, by itself: true with
  // the author and the thumbnail (null when the file has none), false for anything else (no
  // such file, another kind, a bad or cut header).
  static bool ReadPreview(const XString& path, const FFileKind& kind, WorkFilePreview& preview);
  // Shows the preview of the path: the first offered kind with a header that reads.
  void UpdatePreview(const XString& path);
  // The preview's command path: the name box joined to the current folder.
  void RefreshPreview();
  const WorkFilePreview& GetPreview() const { return preview_; }
  XString GetPreviewPath() const { return previewPath_; }
  CPreviewWnd& GetPreviewWindow() { return previewWnd_; }

  // The hook of the open dialog: the preview on the dialog's first message and on every
  // command.
  static UINT_PTR PreviewHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  CPreviewWnd previewWnd_;
  WorkFilePreview preview_;
  XString previewPath_;
  bool previewKnown_ = false;
};

class CSaveDlg : public CFileDlg {
 public:
  CSaveDlg(const XString& defaultExtension, const XString& filter, const std::vector<FFileKind>& kinds);

 protected:
  // The chosen type's kind gives a name typed without "." its extension.
  void OnTypeChange() override;
};
