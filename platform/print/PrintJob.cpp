/*
 * Collects the pages drawn on a printer context into one PDF and, once it is complete, passes the
 * file to a spooler program. The printer context owns the current job, and the job's two flags
 * decide which call is allowed next: start a document, then start and end each page, then end or
 * abort the document. At the end of a page its palette indexes are turned into colours, copied
 * into a cairo image and painted onto the PDF at paper size. An ended job stays on its context
 * until the next document replaces it.
 */
#include "platform/print/PrintJob.h"

#include "platform/backend/Backend.h"
#include "platform/base/Trace.h"
#include "platform/gdi/PngWriter.h"
#include "platform/machine/Machine.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <vector>

extern char** environ;

namespace platform {
namespace {

// The cairo objects of one PDF file.
struct CairoSurface {
  cairo_surface_t* s = nullptr;
  ~CairoSurface() {
    if (s) cairo_surface_destroy(s);
  }
};
struct CairoContext {
  cairo_t* c = nullptr;
  ~CairoContext() {
    if (c) cairo_destroy(c);
  }
};

class PrintJobImpl final : public PrinterDC::Job {
 public:
  ~PrintJobImpl() override {
    // A job still open when its context goes is abandoned: its file is removed.
    if (!ended) Abandon();
  }
  // The surface goes first, because destroying it makes cairo finish and close the file; only then
  // is the file removed. The error_code form of remove keeps a missing file from throwing, which
  // matters as the destructor calls this too.
  void Abandon() {
    pdf.reset();
    std::error_code ec;
    std::filesystem::remove(file, ec);
    ended = true;
  }
  std::string document;
  std::filesystem::path file;
  std::unique_ptr<CairoSurface> pdf;
  // In points, 72 to the inch: 612 by 792 is 8.5 by 11 inches. StartDoc replaces both from the
  // printer's page.
  double pageWidthPt = 612, pageHeightPt = 792;
  int pages = 0;
  bool inPage = false;
  // Set by EndDoc and Abandon. It keeps the destructor from removing a finished file and lets
  // StartDoc put a new job in place.
  bool ended = false;
};

PrinterDC* Printer(HDC dc) { return dynamic_cast<PrinterDC*>(dc); }
// Gives null for a context that is no printer's or has no job. An ended job is still returned, so
// callers must test `ended` themselves.
PrintJobImpl* JobOf(HDC dc) {
  PrinterDC* p = Printer(dc);
  return p ? static_cast<PrintJobImpl*>(p->CurrentJob()) : nullptr;
}

// Tries "Form.pdf", then "Form (2).pdf", "Form (3).pdf" and so on, and returns the first name not
// found in the folder.
std::filesystem::path UniqueFile(const std::filesystem::path& folder, const std::string& stem, const char* ext) {
  std::error_code ec;
  for (int n = 1; n < 100000; ++n) {
    const std::string name = n == 1 ? stem : stem + " (" + std::to_string(n) + ")";
    const std::filesystem::path p = folder / (name + ext);
    if (!std::filesystem::exists(p, ec)) return p;
  }
  return folder / (stem + ext);
}

bool Spool(const std::string& printer, const std::filesystem::path& file) {
  const char* spooler = std::getenv("NEBRIX_SPOOLER");
  if (!spooler || !*spooler) return false;
  // The printer name stays one argument whatever blanks or semicolons it holds, and "--" keeps the
  // file from being read as an option.
  std::vector<std::string> words = {spooler, "-d", printer, "--", file.string()};
  std::vector<char*> argv;
  // These pointers lead into `words`, which must not change until the program has been started.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, spooler, nullptr, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "print: cannot start the spooler %s\n", spooler);
    return false;
  }
  int status = 0;
  // Blocks until the spooler ends; only a normal exit with status 0 counts as accepted.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "print: the spooler %s refused %s\n", spooler, file.string().c_str());
    return false;
  }
  return true;
}

bool AddPage(PrintJobImpl& job, PrinterDC& dc) {
  const Surface& page = dc.Page();
  const int w = page.Width(), h = page.Height();
  CairoSurface image;
  image.s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(image.s) != CAIRO_STATUS_SUCCESS) return false;
  cairo_surface_flush(image.s);
  unsigned char* data = cairo_image_surface_get_data(image.s);
  const int stride = cairo_image_surface_get_stride(image.s);
  for (int y = 0; y < h; ++y) {
    // Rows are found by cairo's stride, which may be larger than the width times four.
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const RGBQUAD& c = dc.Ink(page.Get(x, y));
      // RGB24 keeps a pixel in a 32-bit word with red in bits 16 to 23: pure red becomes
      // 0x00FF0000.
      row[x] = (std::uint32_t(c.rgbRed) << 16) | (std::uint32_t(c.rgbGreen) << 8) | c.rgbBlue;
    }
  }
  // Cairo has to be told that the pixels were changed behind its back.
  cairo_surface_mark_dirty(image.s);
  CairoContext cr;
  cr.c = cairo_create(job.pdf->s);
  // Scales printer pixels to points: a page 2500 pixels and 600 points wide gets 600 / 2500 =
  // 0.24.
  cairo_scale(cr.c, job.pageWidthPt / w, job.pageHeightPt / h);
  cairo_set_source_surface(cr.c, image.s, 0, 0);
  // Printer pixels stay sharp when the viewer enlarges the page.
  cairo_pattern_set_filter(cairo_get_source(cr.c), CAIRO_FILTER_NEAREST);
  cairo_paint(cr.c);
  cairo_show_page(cr.c);
  // A cairo context keeps its first error, so this one test covers the drawing calls above.
  return cairo_status(cr.c) == CAIRO_STATUS_SUCCESS;
}

// A failed write is only traced, so a missing picture does not make EndPage fail.
void WritePagePng(PrintJobImpl& job, PrinterDC& dc, int number) {
  const std::filesystem::path png =
      job.file.parent_path() / (job.file.stem().string() + "-page" + std::to_string(number) + ".png");
  const Surface& page = dc.Page();
  Palette256 palette{};
  // The PNG stores the page's indexes as they are, so its palette takes the same inks that AddPage
  // uses for the PDF.
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD& c = dc.Ink(static_cast<BYTE>(i));
    palette[static_cast<std::size_t>(i)] = Rgb{c.rgbRed, c.rgbGreen, c.rgbBlue};
  }
  try {
    WritePalettedPng(png.string(), page.Row(0), page.Pitch(), page.Width(), page.Height(), palette);
    Trace::Line("printpage", {{"document", job.document}, {"page", std::to_string(number)}, {"png", png.string()}});
  } catch (const std::exception& e) {
    Trace::Line("printpage", {{"document", job.document}, {"page", std::to_string(number)}, {"error", e.what()}});
  }
}

}  // namespace

std::filesystem::path PrintedFolder() { return CurrentMachine().Root() / "printed"; }

std::string SafeDocumentName(const std::string& name) {
  std::string out;
  for (char c : name) {
    // isalnum is defined only for unsigned char values and EOF, so a negative char must be
    // converted first.
    const unsigned char u = static_cast<unsigned char>(c);
    const bool keep = std::isalnum(u) || c == ' ' || c == '-' || c == '_' || c == '.' || c == '(' || c == ')' || c == ',';
    out += keep ? c : '_';
  }
  while (!out.empty() && (out.front() == '.' || out.front() == ' ')) out.erase(out.begin());
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  if (out.size() > 64) out.resize(64);
  // Reached by an empty name and by one of only dots and blanks, such as "...".
  if (out.empty()) out = "Document";
  return out;
}

std::filesystem::path JobFile(HDC dc) {
  PrintJobImpl* j = JobOf(dc);
  return j ? j->file : std::filesystem::path();
}

}  // namespace platform

using namespace platform;

int StartDoc(HDC dc, const DOCINFO* info) {
  PrinterDC* p = Printer(dc);
  if (!p || !info) return SP_ERROR;
  // One job at a time; a job that has ended may be replaced.
  if (PrintJobImpl* old = JobOf(dc); old && !old->ended) return SP_ERROR;
  auto job = std::make_unique<PrintJobImpl>();
  job->document = info->lpszDocName ? info->lpszDocName : "";
  std::error_code ec;
  std::filesystem::create_directories(PrintedFolder(), ec);
  job->file = UniqueFile(PrintedFolder(), SafeDocumentName(job->document), ".pdf");
  const PrinterPageSpec& spec = p->Spec();
  // Pixels to points: 2500 pixels at 300 dots an inch are 2500 * 72 / 300 = 600 points.
  job->pageWidthPt = spec.width * 72.0 / spec.dpi;
  job->pageHeightPt = spec.height * 72.0 / spec.dpi;
  job->pdf = std::make_unique<CairoSurface>();
  job->pdf->s = cairo_pdf_surface_create(job->file.string().c_str(), job->pageWidthPt, job->pageHeightPt);
  // Cairo reports failure through the surface's status, not by a null pointer. Abandon also marks
  // the job ended, so its destructor does nothing more.
  if (cairo_surface_status(job->pdf->s) != CAIRO_STATUS_SUCCESS) {
    Trace::Line("printjob", {{"event", "error"}, {"document", job->document}, {"file", job->file.string()}});
    job->Abandon();
    return SP_ERROR;
  }
  Trace::Line("printjob", {{"event", "start"}, {"document", job->document}, {"printer", p->DeviceName()},
                           {"file", job->file.string()}});
  // Shared by all contexts and raised only on success, so the first job is number 1.
  static int jobs = 0;
  p->SetJob(std::move(job));
  return ++jobs;
}

int StartPage(HDC dc) {
  PrintJobImpl* j = JobOf(dc);
  if (!j || j->ended || j->inPage) return SP_ERROR;
  // Without this the previous page's drawing would show on the new one.
  Printer(dc)->ClearPage();
  j->inPage = true;
  return 1;
}

int EndPage(HDC dc) {
  PrintJobImpl* j = JobOf(dc);
  if (!j || j->ended || !j->inPage) return SP_ERROR;
  // The page is closed before it is written, so a failed write still lets StartPage begin another.
  j->inPage = false;
  ++j->pages;
  if (!AddPage(*j, *Printer(dc))) return SP_ERROR;
  if (CurrentBackend().Answers()) {
    WritePagePng(*j, *Printer(dc), j->pages);  // a scripted run shows its pages as pictures
  } else {
    Trace::Line("printpage", {{"document", j->document}, {"page", std::to_string(j->pages)}});
  }
  return 1;
}

int EndDoc(HDC dc) {
  PrintJobImpl* j = JobOf(dc);
  if (!j || j->ended) return SP_ERROR;
  // A page left open is added before the file is closed.
  if (j->inPage) EndPage(dc);
  // Finishing writes the rest of the PDF, and errors may show only now, so the status is read
  // after this and before the surface is destroyed.
  cairo_surface_finish(j->pdf->s);
  const bool ok = cairo_surface_status(j->pdf->s) == CAIRO_STATUS_SUCCESS;
  j->pdf.reset();
  j->ended = true;
  // Only a complete file is spooled. A missing or refusing spooler shows in the trace line but
  // does not change the result.
  const bool spooled = ok && Spool(Printer(dc)->DeviceName(), j->file);
  Trace::Line("printjob", {{"event", "end"}, {"document", j->document}, {"pages", std::to_string(j->pages)},
                           {"spooled", spooled ? "yes" : "no"}});
  return ok ? 1 : SP_ERROR;
}

int AbortDoc(HDC dc) {
  PrintJobImpl* j = JobOf(dc);
  if (!j || j->ended) return SP_ERROR;
  j->Abandon();
  Trace::Line("printjob", {{"event", "abort"}, {"document", j->document}});
  return 1;
}
