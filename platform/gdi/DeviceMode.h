// The system's device-mode record (148 bytes, the Windows 95 family's), shared by displays
// (the display-mode call) and printers (their settings, held in global memory by the print
// jobs and dialogs), with the flags that name its fields in dmFields.
#pragma once
#include "platform/base/WinTypes.h"

constexpr int CCHDEVICENAME = 32, CCHFORMNAME = 32;

struct DEVMODEA {
  char dmDeviceName[CCHDEVICENAME] = {};
  WORD dmSpecVersion = 0;
  WORD dmDriverVersion = 0;
  WORD dmSize = 0;
  WORD dmDriverExtra = 0;
  DWORD dmFields = 0;
  SHORT dmOrientation = 0;
  SHORT dmPaperSize = 0;
  SHORT dmPaperLength = 0;
  SHORT dmPaperWidth = 0;
  SHORT dmScale = 0;
  SHORT dmCopies = 0;
  SHORT dmDefaultSource = 0;
  SHORT dmPrintQuality = 0;
  SHORT dmColor = 0;
  SHORT dmDuplex = 0;
  SHORT dmYResolution = 0;
  SHORT dmTTOption = 0;
  SHORT dmCollate = 0;
  char dmFormName[CCHFORMNAME] = {};
  WORD dmLogPixels = 0;
  DWORD dmBitsPerPel = 0;
  DWORD dmPelsWidth = 0;
  DWORD dmPelsHeight = 0;
  DWORD dmDisplayFlags = 0;
  DWORD dmDisplayFrequency = 0;
  DWORD dmICMMethod = 0;
  DWORD dmICMIntent = 0;
  DWORD dmMediaType = 0;
  DWORD dmDitherType = 0;
  DWORD dmReserved1 = 0;
  DWORD dmReserved2 = 0;
};
using DEVMODE = DEVMODEA;
static_assert(sizeof(DEVMODEA) == 148, "the device mode is the system's 148-byte record");

// Printer fields.
constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr SHORT DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2;

// Display fields.
constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;
