// The media control interface as the program uses it: one device type, "avivideo", that plays
// AVI clips into a window of the program. Commands go through mciSendCommand with the Windows
// numbers, flags and parameter records; results are the MCI error numbers (0: done).
//
//   MCI_DGV_OPEN_PARMS open{};
//   open.lpstrDeviceType = "avivideo";
//   open.lpstrElementName = "D:\\DATA\\EXTRA\\500001.AVI";
//   mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open));
//   MCI_DGV_WINDOW_PARMS win{};  win.hWnd = view;
//   mciSendCommand(open.wDeviceID, MCI_WINDOW, MCI_DGV_WINDOW_HWND, reinterpret_cast<DWORD_PTR>(&win));
//   MCI_PLAY_PARMS play{};  play.dwCallback = reinterpret_cast<DWORD_PTR>(view);
//   mciSendCommand(open.wDeviceID, MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&play));
//   ... MM_MCINOTIFY (wParam MCI_NOTIFY_SUCCESSFUL, lParam the device id) reaches the view
//
// The clip's frames are drawn over the window's own painting at the destination rectangle
// (MCI_PUT), in the device's colours: frames in the palette given by MCI_SETVIDEO (or, without
// one, the device palette) pass unchanged, others take the nearest colours. The clip's sound
// plays through the mixing stage. Time is the backend's clock: under the headless backend the
// next frame and the clip's end are timers of the UI thread, so waits jump to them and a run
// never ends in the middle of a clip. Each clip opened, played, ended and closed is a `clip`
// line of the trace (docs/headless.md).
#pragma once
#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiObject.h"
#include "platform/windows/Messages.h"

#include <cstdint>

using DWORD_PTR = std::uintptr_t;
using MCIDEVICEID = UINT;
using MCIERROR = DWORD;

// Commands.
constexpr UINT MCI_OPEN = 0x0803;
constexpr UINT MCI_CLOSE = 0x0804;
constexpr UINT MCI_PLAY = 0x0806;
constexpr UINT MCI_SEEK = 0x0807;
constexpr UINT MCI_STOP = 0x0808;
constexpr UINT MCI_PAUSE = 0x0809;
constexpr UINT MCI_SET = 0x080D;
constexpr UINT MCI_STATUS = 0x0814;
constexpr UINT MCI_RESUME = 0x0855;
constexpr UINT MCI_REALIZE = 0x0840;
constexpr UINT MCI_WINDOW = 0x0841;
constexpr UINT MCI_PUT = 0x0842;
constexpr UINT MCI_WHERE = 0x0843;
constexpr UINT MCI_UPDATE = 0x0854;
constexpr UINT MCI_SETVIDEO = 0x0876;

// Flags every command takes.
constexpr DWORD MCI_NOTIFY = 0x00000001;
constexpr DWORD MCI_WAIT = 0x00000002;
constexpr DWORD MCI_FROM = 0x00000004;
constexpr DWORD MCI_TO = 0x00000008;

// MCI_OPEN.
constexpr DWORD MCI_OPEN_SHAREABLE = 0x00000100;
constexpr DWORD MCI_OPEN_ELEMENT = 0x00000200;
constexpr DWORD MCI_OPEN_ALIAS = 0x00000400;
constexpr DWORD MCI_OPEN_TYPE = 0x00002000;
constexpr DWORD MCI_DGV_OPEN_PARENT = 0x00020000;
constexpr DWORD MCI_DGV_OPEN_WS = 0x00010000;

// MCI_SEEK.
constexpr DWORD MCI_SEEK_TO_START = 0x00000100;
constexpr DWORD MCI_SEEK_TO_END = 0x00000200;

// MCI_SET.
constexpr DWORD MCI_SET_TIME_FORMAT = 0x00000400;
constexpr DWORD MCI_FORMAT_MILLISECONDS = 0;
constexpr DWORD MCI_FORMAT_FRAMES = 3;

// MCI_STATUS.
constexpr DWORD MCI_STATUS_ITEM = 0x00000100;
constexpr DWORD MCI_STATUS_LENGTH = 1;
constexpr DWORD MCI_STATUS_POSITION = 2;
constexpr DWORD MCI_STATUS_NUMBER_OF_TRACKS = 3;
constexpr DWORD MCI_STATUS_MODE = 4;
constexpr DWORD MCI_STATUS_MEDIA_PRESENT = 5;
constexpr DWORD MCI_STATUS_TIME_FORMAT = 6;
constexpr DWORD MCI_STATUS_READY = 7;
constexpr DWORD MCI_MODE_NOT_READY = 524;
constexpr DWORD MCI_MODE_STOP = 525;
constexpr DWORD MCI_MODE_PLAY = 526;
constexpr DWORD MCI_MODE_SEEK = 528;
constexpr DWORD MCI_MODE_PAUSE = 529;
constexpr DWORD MCI_MODE_OPEN = 530;

// MCI_WINDOW.
constexpr DWORD MCI_DGV_WINDOW_HWND = 0x00010000;
constexpr DWORD MCI_DGV_WINDOW_STATE = 0x00040000;
// MCI_PUT and MCI_WHERE: the rectangle's right and bottom are its width and height.
constexpr DWORD MCI_DGV_RECT = 0x00010000;
constexpr DWORD MCI_DGV_PUT_SOURCE = 0x00020000;
constexpr DWORD MCI_DGV_PUT_DESTINATION = 0x00040000;
constexpr DWORD MCI_DGV_WHERE_SOURCE = 0x00020000;
constexpr DWORD MCI_DGV_WHERE_DESTINATION = 0x00040000;
// MCI_SETVIDEO.
constexpr DWORD MCI_DGV_SETVIDEO_ITEM = 0x00100000;
constexpr DWORD MCI_DGV_SETVIDEO_VALUE = 0x01000000;
constexpr DWORD MCI_DGV_SETVIDEO_PALHANDLE = 0x00004007;
// MCI_REALIZE.
constexpr DWORD MCI_DGV_REALIZE_NORM = 0x00010000;
constexpr DWORD MCI_DGV_REALIZE_BKGD = 0x00020000;
// MCI_UPDATE.
constexpr DWORD MCI_DGV_UPDATE_HDC = 0x00020000;
constexpr DWORD MCI_DGV_UPDATE_PAINT = 0x00040000;

// The end of a command with MCI_NOTIFY: MM_MCINOTIFY to the callback window, wParam one of
// these, lParam the device id.
constexpr UINT MM_MCINOTIFY = 0x03B9;
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x0001;
constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 0x0002;
constexpr WPARAM MCI_NOTIFY_ABORTED = 0x0004;
constexpr WPARAM MCI_NOTIFY_FAILURE = 0x0008;

// Errors.
constexpr MCIERROR MCIERR_BASE = 256;
constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = MCIERR_BASE + 1;
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 5;
constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = MCIERR_BASE + 7;
constexpr MCIERROR MCIERR_OUT_OF_MEMORY = MCIERR_BASE + 8;
constexpr MCIERROR MCIERR_MISSING_PARAMETER = MCIERR_BASE + 17;
constexpr MCIERROR MCIERR_UNSUPPORTED_FUNCTION = MCIERR_BASE + 18;
constexpr MCIERROR MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 19;
constexpr MCIERROR MCIERR_DEVICE_NOT_READY = MCIERR_BASE + 20;
constexpr MCIERROR MCIERR_INTERNAL = MCIERR_BASE + 21;
constexpr MCIERROR MCIERR_OUTOFRANGE = MCIERR_BASE + 26;
constexpr MCIERROR MCIERR_FLAGS_NOT_COMPATIBLE = MCIERR_BASE + 28;
constexpr MCIERROR MCIERR_BAD_TIME_FORMAT = MCIERR_BASE + 37;
constexpr MCIERROR MCIERR_INVALID_FILE = MCIERR_BASE + 40;
constexpr MCIERROR MCIERR_NULL_PARAMETER_BLOCK = MCIERR_BASE + 41;
constexpr MCIERROR MCIERR_FILENAME_REQUIRED = MCIERR_BASE + 48;
constexpr MCIERROR MCIERR_DEVICE_NOT_INSTALLED = MCIERR_BASE + 50;
constexpr MCIERROR MCIERR_NO_WINDOW = MCIERR_BASE + 90;

// Parameter records.
struct MCI_GENERIC_PARMS {
  DWORD_PTR dwCallback = 0;
};
struct MCI_OPEN_PARMS {
  DWORD_PTR dwCallback = 0;
  MCIDEVICEID wDeviceID = 0;  // the answer
  LPCSTR lpstrDeviceType = nullptr;
  LPCSTR lpstrElementName = nullptr;
  LPCSTR lpstrAlias = nullptr;
};
struct MCI_DGV_OPEN_PARMS {
  DWORD_PTR dwCallback = 0;
  MCIDEVICEID wDeviceID = 0;
  LPCSTR lpstrDeviceType = nullptr;
  LPCSTR lpstrElementName = nullptr;
  LPCSTR lpstrAlias = nullptr;
  DWORD dwStyle = 0;
  HWND hWndParent = nullptr;
};
struct MCI_PLAY_PARMS {
  DWORD_PTR dwCallback = 0;
  DWORD dwFrom = 0;
  DWORD dwTo = 0;
};
struct MCI_SEEK_PARMS {
  DWORD_PTR dwCallback = 0;
  DWORD dwTo = 0;
};
struct MCI_SET_PARMS {
  DWORD_PTR dwCallback = 0;
  DWORD dwTimeFormat = 0;
  DWORD dwAudio = 0;
};
struct MCI_STATUS_PARMS {
  DWORD_PTR dwCallback = 0;
  DWORD_PTR dwReturn = 0;
  DWORD dwItem = 0;
  DWORD dwTrack = 0;
};
struct MCI_DGV_WINDOW_PARMS {
  DWORD_PTR dwCallback = 0;
  HWND hWnd = nullptr;
  UINT nCmdShow = 0;
  LPCSTR lpstrText = nullptr;
};
struct MCI_DGV_RECT_PARMS {
  DWORD_PTR dwCallback = 0;
  RECT rc{};
};
struct MCI_DGV_SETVIDEO_PARMS {
  DWORD_PTR dwCallback = 0;
  DWORD dwItem = 0;
  DWORD_PTR dwValue = 0;  // a palette handle for MCI_DGV_SETVIDEO_PALHANDLE
  DWORD dwOver = 0;
  LPCSTR lpstrAlgorithm = nullptr;
  LPCSTR lpstrQuality = nullptr;
  DWORD dwSourceNumber = 0;
};
struct MCI_DGV_UPDATE_PARMS {
  DWORD_PTR dwCallback = 0;
  RECT rc{};
  HDC hDC = nullptr;
};

// Sends a command to a device (MCI_OPEN: device 0, the new id in the record). Runs on the
// program's UI thread.
MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR param);
// The text of an error; FALSE for a number that is not an MCI error.
BOOL mciGetErrorString(MCIERROR error, LPSTR text, UINT size);

namespace platform {

// Starts loading what the "avivideo" device plays clips with (the clip decoder library and
// FFmpeg's libraries), on a thread of its own, and returns at once; the first open waits for
// the load. A program calls it when a clip is about to open, so that the load runs while it
// shows what comes before.
void PrepareAviVideo();

// Whether the "avivideo" device is installed (tests: without it, opening one answers
// MCIERR_DEVICE_NOT_INSTALLED). On by default.
void SetAviVideoInstalled(bool installed);
// The devices open now (tests: every one is closed at the end of a test machine).
int OpenMciDeviceCount();
// Closes every open device without notifications.
void CloseAllMciDevices();

}  // namespace platform
