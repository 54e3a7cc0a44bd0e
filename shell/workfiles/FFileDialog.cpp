/*
 * Builds a type filter from the offered kinds, runs the common dialog that a subclass creates, and
 * keeps the chosen path with a copy of the chosen kind. The two file makers turn that pair into an
 * FFile, so they need a DoModal that ended with OK and found a kind. When success is 0, a returned
 * file failed to open or failed on its header, while null means no kind or a CException.
 */
#include "shell/workfiles/FFileDialog.h"

#include "platform/base/Trace.h"

const FFileKind* FFileDialog::KindAt(LONG index) const {
  if (index < 0 || static_cast<size_t>(index) >= kinds_.size()) return nullptr;
  return &kinds_[static_cast<size_t>(index)];
}

bool FFileDialog::DoModal() {
  chosenKind_.reset();
  chosenPath_ = XFilePath();
  XString filter;
  for (const FFileKind& kind : kinds_) {
    const XString& extension = kind.GetExtension();
    // Gives "Reelix File (*.RXV)|*.RXV|", for example, for the texts "Reelix File" and "RXV".
    filter += kind.GetDescription() + " (*." + extension + ")|*." + extension + "|";
  }
  const XString defaultExtension = kinds_.size() == 1 ? kinds_.front().GetExtension() : XString();
  // Added last, so a kind's place in the filter stays its place in kinds_.
  filter += GetExtraFilter();
  std::unique_ptr<CFileDlg> dialog = CreateCommonDialog(defaultExtension, filter, kinds_);
  if (!dialog || dialog->DoModal() != IDOK) return false;
  chosenPath_ = dialog->GetPathWithExtension();
  // Copied because the dialog that hands out the pointer is destroyed on return.
  if (const FFileKind* kind = dialog->GetChosenKind()) chosenKind_ = std::make_unique<FFileKind>(*kind);
  platform::Trace::Line("workfile", {{"event", "chosen"},
                                     {"path", chosenPath_.Text()},
                                     {"kind", chosenKind_ ? chosenKind_->kind : XString()},
                                     {"known", chosenKind_ ? "yes" : "no"}});
  return true;
}

std::unique_ptr<FFile> FFileDialog::OpenChosenFile(int& success) {
  success = 0;
  if (!chosenKind_) return nullptr;
  try {
    auto file = std::make_unique<FFile>(chosenKind_->kind, chosenPath_);
    success = file->Open(FFile::kRead) && file->ReadHeader() ? 1 : 0;
    return file;
  } catch (const CException&) {
    return nullptr;
  }
}

std::unique_ptr<FFile> FFileDialog::CreateChosenFile(int& success, const XPixelMap* picture) {
  success = 0;
  if (!chosenKind_) return nullptr;
  try {
    auto file = std::make_unique<FFile>(chosenKind_->kind, chosenPath_);
    if (file->Open(FFile::kWrite)) {
      // The thumbnail has to exist before WriteHeader, which writes it as part of the header.
      if (picture) file->MakeThumbnail(*picture);
      success = file->WriteHeader();
    }
    return file;
  } catch (const CException&) {
    return nullptr;
  }
}

std::unique_ptr<CFileDlg> FOpenFileDialog::CreateCommonDialog(const XString& defaultExtension, const XString& filter,
                                                              const std::vector<FFileKind>& kinds) {
  return std::make_unique<COpenDlg>(defaultExtension, filter, kinds);
}

std::unique_ptr<CFileDlg> FSaveFileDialog::CreateCommonDialog(const XString& defaultExtension, const XString& filter,
                                                              const std::vector<FFileKind>& kinds) {
  return std::make_unique<CSaveDlg>(defaultExtension, filter, kinds);
}
