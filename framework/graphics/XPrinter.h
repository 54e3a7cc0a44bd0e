// Printing a page with the standard print dialog: XPrinter is the print job (set-up, pages,
// the printable area), XPrinterDrawer the drawer a page is drawn with: a port drawer on the
// printer's context whose pixel-map copies go to the device in horizontal bands.
#pragma once
#include "framework/core/XFixed.h"
#include "framework/graphics/XPortDrawer.h"
#include "platform/dialogs/CPrintDialog.h"

#include <memory>

class XPrinterDrawer : public XPortDrawer {
 public:
  explicit XPrinterDrawer(HDC dc) : XPortDrawer(dc) {}
  // Copies in n bands, n the machine setting Special "XScreenPrinter Banding Steps" (default
  // 4, written back when it is 4; below 1: one band). The rows the division leaves over go
  // with the last band. Nothing without a valid DIB or with an empty source.
  void DrawPixelMap(const XPixelMap& source, const XRect& sourceRect, const XRect& destRect, const XRect* clip,
                    int flags) override;
  static int BandingSteps();
};

class XPrinter {
 public:
  XPrinter();
  // Deletes the dialog and the printer's context.
  virtual ~XPrinter();
  XPrinter(const XPrinter&) = delete;
  XPrinter& operator=(const XPrinter&) = delete;

  virtual bool IsReady() { return true; }
  // The print dialog; true when the user confirmed. The application's printer selection
  // becomes the dialog's; handles it replaced are freed.
  virtual bool SetUp();
  // The job: pages from 1 while PrintPage answers true. A job that cannot start, a page that
  // cannot be started or ended, and a document that cannot be finished are reported to the
  // user (a message box) and answer false. An exception ends the page and the document and
  // is passed on.
  virtual bool Print();
  virtual void OnHook1() {}
  virtual int Abort();
  // Draws page n (from 1); true when another page follows.
  virtual bool DrawPage(XDrawer& drawer, int page) = 0;
  virtual XFixed GetNominalResolution() { return XFixed::FromInt(600); }
  virtual void GetDpi(int& x, int& y);
  virtual bool IsPortrait();
  virtual void OnHook2(WORD) {}
  // The printable area in the context's device coordinates, whose origin is the area's
  // corner: (0, 0) to the page less both margins.
  virtual XRect GetPrintableRect();
  virtual bool PrintPage(int page);

  HDC GetPrinterDC() const { return dc_; }
  // Uses a context made elsewhere (tests; a caller that chose the printer itself). Owned.
  void SetPrinterDC(HDC dc);

 private:
  void Report(const std::string& what);
  std::unique_ptr<CPrintDialog> dialog_;
  HDC dc_ = nullptr;
};
