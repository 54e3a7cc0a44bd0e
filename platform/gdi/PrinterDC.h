// A raster printer's context whose page is held in memory, so that printing can be drawn and
// looked at without a printer: an 8-bit page of the printer's pixels with a colour table (the
// inks), drawn on with every function of the layer. GetDeviceCaps answers as a raster printer
// does: TECHNOLOGY DT_RASPRINTER, no palette (RASTERCAPS without RC_PALETTE), the page's
// resolution, and the physical page with its unprintable margins.
//
// Device (0, 0) is the corner of the printable area, at (offset x, offset y) on the physical
// page; the page bitmap covers the whole physical page. Give the context back with DeleteDC;
// select no other bitmap into it.
#pragma once
#include "platform/gdi/DeviceContext.h"

#include <array>
#include <memory>
#include <string>

namespace platform {

struct PrinterPageSpec {
  int width = 850;    // the physical page, in printer pixels
  int height = 1100;
  int dpi = 100;      // LOGPIXELSX and LOGPIXELSY
  int offsetX = 0;    // the unprintable margin at the left and right
  int offsetY = 0;    // at the top and bottom
};

class PrinterDC final : public DeviceContext {
 public:
  // A print job running on the context (platform/print): the context ends it with itself.
  class Job {
   public:
    virtual ~Job() = default;
  };

  // The page starts white. `inks` are the colours the page can hold; colours drawn are matched
  // to the nearest of them. Without inks: a cube of 6 levels per primary and 40 greys.
  explicit PrinterDC(const PrinterPageSpec& spec);
  PrinterDC(const PrinterPageSpec& spec, const std::array<RGBQUAD, 256>& inks);
  ~PrinterDC() override;

  const PrinterPageSpec& Spec() const { return spec_; }
  // The page: physical pixels, rows from the top.
  const Surface& Page() const;
  // The colour of a pixel of the printable area (device coordinates); white outside the page.
  RGBQUAD ColorAt(int x, int y) const;
  // Back to a white page.
  void ClearPage();

  bool OwnDeviceCap(int index, int& value) const override;

  // The printer's name (the device of CreateDC), for its jobs.
  const std::string& DeviceName() const { return deviceName_; }
  void SetDeviceName(std::string name) { deviceName_ = std::move(name); }
  Job* CurrentJob() const { return job_.get(); }
  void SetJob(std::unique_ptr<Job> job) { job_ = std::move(job); }
  // The colours of the page's pixel values.
  const RGBQUAD& Ink(BYTE value) const;

  // The default inks: the 216 colours of 6 levels (0, 51, ... 255) per primary, then 40 greys.
  static std::array<RGBQUAD, 256> DefaultInks();

 private:
  PrinterPageSpec spec_;
  Bitmap* page_ = nullptr;  // selected; deleted with the context
  BYTE white_ = 0;
  std::string deviceName_;
  std::unique_ptr<Job> job_;
};

// Makes the context of a printer for CreateDC (the print library installs it); null: no
// such printer.
using PrinterDCMaker = HDC (*)(const char* driver, const char* device, const char* port, const void* devMode);
void SetPrinterDCMaker(PrinterDCMaker maker);

}  // namespace platform
