// Setting up the fast-DIB library. It is asked for by its library name ("WING32.DLL"), but the
// only libraries that answer are the program's own in-process ones (platform/windows/Libraries.h):
// no name ever loads a file.
// InitWinG decides whether DIBs live in fast-DIB bitmaps (the library loads with its ten entry
// points, its context is made and its recommended format obtained) and the colour usage of
// draws (palette indices on a palette display, colours elsewhere).
#pragma once
#include "platform/gdi/WinG.h"
#include "platform/windows/Libraries.h"

#include <string>

// The entry points of the loaded library, looked up by name.
struct XWinGEntries {
  HDC (*CreateDC)() = nullptr;
  HBITMAP (*CreateBitmap)(HDC, const BITMAPINFO*, void**) = nullptr;
  void* (*GetDIBPointer)(HBITMAP, BITMAPINFO*) = nullptr;
  BOOL (*RecommendDIBFormat)(BITMAPINFO*) = nullptr;
  UINT (*GetDIBColorTable)(HDC, UINT, UINT, RGBQUAD*) = nullptr;
  UINT (*SetDIBColorTable)(HDC, UINT, UINT, const RGBQUAD*) = nullptr;
  BOOL (*BitBlt)(HDC, int, int, int, int, HDC, int, int) = nullptr;
  BOOL (*StretchBlt)(HDC, int, int, int, int, HDC, int, int, int, int) = nullptr;
  HBRUSH (*CreateHalftoneBrush)(HDC, COLORREF, int) = nullptr;
  HPALETTE (*CreateHalftonePalette)() = nullptr;
};

// Sets up the shared DIB state; on Windows 3.x without the library it shows "Error loading
// WING" and throws CFileException (file not found). The message is what the library may show
// while it measures the display; it is written to no system file.
void InitWinG(const std::string& message);
// Loads the library once (the answer is kept): true when all ten entry points are there.
bool LoadWinG(const char* message);
// Windows 3.x with the 32-bit extension (the high bit of the version word set, major version
// below 4): the fast-DIB library is required there and DIBs are drawn bottom-up.
bool IsWin32sSystem();
// Deletes the shared context and frees the library.
void ShutdownWinG();
// The loaded entry points (all null without the library).
const XWinGEntries& WinGEntries();
// Forgets the load attempt and the library (tests).
void ResetWinGForTests();
