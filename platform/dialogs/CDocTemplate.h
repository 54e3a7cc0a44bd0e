// Document templates: what makes a document with its frame and view. A single-document
// template holds one document at a time, in one frame, and owns both (the frame's window may
// be gone long before: the objects stay until the template goes).
#pragma once
#include "platform/dialogs/CFrameWnd.h"

#include <functional>
#include <memory>

class CDocTemplate {
 public:
  virtual ~CDocTemplate() = default;
  // A new document (path null) in a frame of its own; null when one of them cannot be made.
  virtual CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) = 0;
};

class CSingleDocTemplate : public CDocTemplate {
 public:
  using DocumentMaker = std::function<std::unique_ptr<CDocument>()>;
  using FrameMaker = std::function<std::unique_ptr<CFrameWnd>()>;
  using ViewMaker = std::function<std::unique_ptr<CView>()>;

  // The resources of the frame (menu, accelerators) have the id `resourceId`.
  CSingleDocTemplate(UINT resourceId, DocumentMaker document, FrameMaker frame, ViewMaker view);
  ~CSingleDocTemplate() override;

  // Makes the document (OnNewDocument), then the frame with LoadFrame (style
  // WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE) and its view, then shows the frame; the first frame
  // becomes the application's main window. A document that exists is closed first.
  CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) override;

  CDocument* GetDocument() const { return document_.get(); }
  CFrameWnd* GetFrame() const { return frame_.get(); }

 private:
  UINT resourceId_;
  DocumentMaker makeDocument_;
  FrameMaker makeFrame_;
  ViewMaker makeView_;
  std::unique_ptr<CFrameWnd> frame_;
  std::unique_ptr<CDocument> document_;
};
