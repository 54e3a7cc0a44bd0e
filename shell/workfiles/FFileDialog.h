// The work-file dialogs an activity runs to let the child choose where a work is saved or which
// one is opened: FFileDialog holds the kinds offered (FFileKind), builds the type filter from
// their texts, runs the common dialog (FOpenFileDialog: COpenDlg, with "All Files"; or
// FSaveFileDialog: CSaveDlg), keeps the path and the kind chosen, and makes the FFile for them.
//
//   FSaveFileDialog dialog;
//   dialog.AddKind(FFileKind(0, "Save Your Reelix", 1, 6900, 6901));
//   if (dialog.DoModal()) {
//     int ok = 0;
//     std::unique_ptr<FFile> file = dialog.CreateChosenFile(ok, &screen);
//     ... file->Write(...); ok = ok && file->Close();
//   }
#pragma once
#include "framework/core/XPath.h"
#include "framework/core/XString.h"
#include "shell/workfiles/CFileDlg.h"
#include "shell/workfiles/FFile.h"
#include "shell/workfiles/FFileKind.h"

#include <memory>
#include <vector>

class XPixelMap;

class FFileDialog {
 public:
  FFileDialog() = default;
  virtual ~FFileDialog() = default;
  FFileDialog(const FFileDialog&) = delete;
  FFileDialog& operator=(const FFileDialog&) = delete;

  // A copy of the kind, offered after those already there.
  void AddKind(const FFileKind& kind) { kinds_.push_back(kind); }
  void RemoveAllKinds() { kinds_.clear(); }
  const std::vector<FFileKind>& GetKinds() const { return kinds_; }
  // The kind at a 0-based index, or null outside the list.
  const FFileKind* KindAt(LONG index) const;

  // Runs the dialog; true when the child pressed OK, the chosen path and kind then set (the
  // kind may be null after an open dialog when no offered kind matches the file). The earlier
  // choice is cleared either way.
  bool DoModal();
  // The chosen file opened for reading with its header read: the file (its error text says
  // why when success is 0), or null with success 0 when no kind was chosen.
  std::unique_ptr<FFile> OpenChosenFile(int& success);
  // The chosen file opened for saving, the thumbnail made from the picture when one is given,
  // the header written; the activity writes its data behind it and ends with FFile::Close.
  std::unique_ptr<FFile> CreateChosenFile(int& success, const XPixelMap* picture);

  const XFilePath& GetChosenPath() const { return chosenPath_; }
  const FFileKind* GetChosenKind() const { return chosenKind_.get(); }

 protected:
  virtual std::unique_ptr<CFileDlg> CreateCommonDialog(const XString& defaultExtension, const XString& filter,
                                                       const std::vector<FFileKind>& kinds) = 0;
  virtual XString GetExtraFilter() const { return XString(); }

 private:
  std::vector<FFileKind> kinds_;
  XFilePath chosenPath_;
  std::unique_ptr<FFileKind> chosenKind_;
};

class FOpenFileDialog : public FFileDialog {
 protected:
  std::unique_ptr<CFileDlg> CreateCommonDialog(const XString& defaultExtension, const XString& filter,
                                               const std::vector<FFileKind>& kinds) override;
  XString GetExtraFilter() const override { return "All Files (*.*)|*.*|"; }
};

class FSaveFileDialog : public FFileDialog {
 protected:
  std::unique_ptr<CFileDlg> CreateCommonDialog(const XString& defaultExtension, const XString& filter,
                                               const std::vector<FFileKind>& kinds) override;
};
