// Print jobs on a printer's context: StartDoc opens a PDF file named after the document (its
// name made safe for a file name, unique in the folder) in the machine folder's printed/;
// each EndPage adds the page to it (the headless backend also writes the page as a PNG
// beside it); EndDoc finishes the file and, when a spooler is configured (NEBRIX_SPOOLER
// names its program, such as lp), hands it over: the program is run with an argument vector,
// never through a shell, as `SPOOLER -d PRINTER -- FILE`. Every document and page is a trace
// line:
//   printjob event=start document="Online Registration" printer="Test Printer" file=...
//   printpage document="Online Registration" page=1 png=...
//   printjob event=end document="Online Registration" pages=2 spooled=no
#pragma once
#include "platform/gdi/PrinterDC.h"

#include <filesystem>
#include <string>

struct DOCINFO {
  int cbSize = 20;
  const char* lpszDocName = nullptr;
  const char* lpszOutput = nullptr;
  const char* lpszDatatype = nullptr;
  DWORD fwType = 0;
};
using DOCINFOA = DOCINFO;

constexpr int SP_ERROR = -1;

// The job's number (above 0), or SP_ERROR when the context is no printer's, a job runs on it
// already, or the file cannot be made.
int StartDoc(HDC dc, const DOCINFO* info);
inline int StartDocA(HDC dc, const DOCINFO* info) { return StartDoc(dc, info); }
// Above 0 on success, SP_ERROR outside a document (StartPage) or page, or when the page cannot
// be written (EndPage) or the file finished (EndDoc).
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
// Ends the job and removes its file.
int AbortDoc(HDC dc);

namespace platform {

// The folder of printed documents: printed/ in the machine folder.
std::filesystem::path PrintedFolder();
// A document name as a file name: letters, digits, blanks and "-_.()," kept, other characters
// as '_', no leading dots or blanks, at most 64 characters; "Document" when nothing is left.
std::string SafeDocumentName(const std::string& name);
// The file the job of a context writes (empty outside a job), and the files of its last job.
std::filesystem::path JobFile(HDC dc);

}  // namespace platform
