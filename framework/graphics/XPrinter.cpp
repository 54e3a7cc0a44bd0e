/*
 * Runs a print job from the dialog to the last page. SetUp or SetPrinterDC must supply a context
 * first; Print then opens the document and calls PrintPage for each page, which brackets DrawPage
 * between StartPage and EndPage. A refused page travels up as PageRefused and makes Print abort
 * the document, while other exceptions close it and pass through. Pixel maps drawn on a page are
 * split into bands by XPrinterDrawer.
 */
#include "framework/graphics/XPrinter.h"

#include "framework/graphics/CDibG.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/settings/XPrefs.h"
#include "platform/print/PrintJob.h"
#include "platform/windows/MessageBox.h"

namespace {
const char kSection[] = "Special";
const char kBandingKey[] = "XScreenPrinter Banding Steps";
constexpr int kDefaultBands = 4;
// A page the printer would not start or end.
struct PageRefused {};
}  // namespace

int XPrinterDrawer::BandingSteps() {
  LONG n = kDefaultBands;
  XPrefs& prefs = GetMachinePrefs();
  // The default is assigned again after a failed read, so the result does not depend on what
  // ReadInt left in n.
  if (!prefs.ReadInt(XString(kSection), XString(kBandingKey), n)) n = kDefaultBands;
  // The key is there with its default after the first print.
  if (n == kDefaultBands) prefs.WriteInt(XString(kSection), XString(kBandingKey), n);
  // Zero and negative settings become 1, which keeps the divisions by n in DrawPixelMap valid.
  return n <= 0 ? 1 : static_cast<int>(n);
}

void XPrinterDrawer::DrawPixelMap(const XPixelMap& source, const XRect& s, const XRect& d, const XRect*, int) {
  CDibG* dib = source.GetDib();
  if (!dib || !dib->IsValid() || s.left >= s.right || s.top >= s.bottom) return;
  const int n = BandingSteps();
  // Both heights are divided separately, rounding down. With 4 bands, 1003 destination rows give
  // bands of 250 and a last one of 253 starting at row 750; 102 source rows give 25 and a last one
  // of 27 starting at row 75.
  const LONG destBand = d.Height() / n, sourceBand = s.Height() / n;
  for (int i = 0; i < n; ++i) {
    const bool last = i == n - 1;
    const LONG dy = d.top + i * destBand, sy = s.top + i * sourceBand;
    // The last band takes the rows the divisions leave over.
    const LONG dh = last ? d.bottom - dy : destBand, sh = last ? s.bottom - sy : sourceBand;
    if (dh <= 0 || sh <= 0) continue;
    dib->PrintBand(GetDC(), d.left, dy, d.Width(), dh, s.left, sy, s.Width(), sh);
  }
}

XPrinter::XPrinter() = default;

XPrinter::~XPrinter() {
  dialog_.reset();
  if (dc_) DeleteDC(dc_);
}

void XPrinter::SetPrinterDC(HDC dc) {
  // Passing the context already held must not delete it, hence the comparison.
  if (dc_ && dc_ != dc) DeleteDC(dc_);
  dc_ = dc;
}

bool XPrinter::SetUp() {
  dialog_.reset();
  dialog_ = std::make_unique<CPrintDialog>(FALSE, PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE);
  platform::PrinterSelection& app = platform::AppPrinterSelection();
  dialog_->m_pd.hDevMode = app.devMode;
  dialog_->m_pd.hDevNames = app.devNames;
  const bool ok = dialog_->DoModal() == IDOK;
  // A cancelled dialog leaves the earlier printer context in place.
  if (ok) SetPrinterDC(dialog_->GetPrinterDC());
  // The next set-up starts from the printer chosen; a handle the dialog replaced is freed.
  if (app.devMode && app.devMode != dialog_->m_pd.hDevMode) GlobalFree(app.devMode);
  if (app.devNames && app.devNames != dialog_->m_pd.hDevNames) GlobalFree(app.devNames);
  // The handles are taken back after a cancel too, because the dialog may have replaced them and
  // the old values were freed just above.
  app.devMode = dialog_->m_pd.hDevMode;
  app.devNames = dialog_->m_pd.hDevNames;
  return ok;
}

void XPrinter::Report(const std::string& what) {
  AfxMessageBox("The page could not be printed: " + what, MB_OK | MB_ICONEXCLAMATION);
}

bool XPrinter::Print() {
  if (!dc_) {
    Report("no printer was chosen.");
    return false;
  }
  DOCINFO info;
  info.cbSize = 20;
  info.lpszDocName = "";
  if (StartDocA(dc_, &info) <= 0) {
    Report("the printer did not start the document.");
    return false;
  }
  bool more = true;
  try {
    // At least one page is printed, as more starts out true.
    for (int page = 1; more; ++page) more = PrintPage(page);
  } catch (const PageRefused&) {
    // AbortDoc drops the unfinished document, whereas the handler below ends it normally before
    // passing the exception on.
    AbortDoc(dc_);
    Report("the printer did not take the page.");
    return false;
  } catch (...) {
    EndDoc(dc_);
    throw;
  }
  if (EndDoc(dc_) <= 0) {
    Report("the document could not be finished.");
    return false;
  }
  return true;
}

bool XPrinter::PrintPage(int page) {
  if (StartPage(dc_) <= 0) throw PageRefused{};
  bool more = false;
  {
    // The drawer is built on the bare context, so its destructor releases nothing and dc_ stays
    // with XPrinter.
    XPrinterDrawer drawer(dc_);
    try {
      more = DrawPage(drawer, page);
    } catch (...) {
      // The page is closed here because Print answers the rethrown exception with EndDoc, which
      // should not meet an open page.
      EndPage(dc_);
      throw;
    }
  }
  if (EndPage(dc_) <= 0) throw PageRefused{};
  return more;
}

int XPrinter::Abort() { return AbortDoc(dc_); }

void XPrinter::GetDpi(int& x, int& y) {
  x = GetDeviceCaps(dc_, LOGPIXELSX);
  y = GetDeviceCaps(dc_, LOGPIXELSY);
}

// A square page counts as portrait.
bool XPrinter::IsPortrait() { return GetDeviceCaps(dc_, PHYSICALHEIGHT) >= GetDeviceCaps(dc_, PHYSICALWIDTH); }

XRect XPrinter::GetPrintableRect() {
  // The left offset is taken off twice, treating the right margin as equal: 5100 units with an
  // offset of 75 leave 4950. The height works the same way.
  const LONG w = GetDeviceCaps(dc_, PHYSICALWIDTH) - 2 * GetDeviceCaps(dc_, PHYSICALOFFSETX);
  const LONG h = GetDeviceCaps(dc_, PHYSICALHEIGHT) - 2 * GetDeviceCaps(dc_, PHYSICALOFFSETY);
  return XRect(0, 0, w, h);
}
