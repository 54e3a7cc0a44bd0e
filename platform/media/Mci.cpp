/*
 * Carries out MCI commands on a table of open devices keyed by id. mciSendCommand opens and closes
 * devices here and passes any other message to the device the id names. An open checks the
 * request, then the file, then the clip, and stores a device only when all three succeed, so a
 * refusal leaves the table as it was. A close takes the device out of the table before ending it.
 */
#include "platform/media/Mci.h"

#include "platform/base/Clock.h"
#include "platform/base/StringHelpers.h"
#include "platform/base/Trace.h"
#include "platform/machine/CFile.h"
#include "platform/media/AviDevice.h"
#include "platform/media/ClipDecoderLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace platform {
namespace {

using media::AviClip;
using media::AviDevice;
using media::ClipError;

// The largest clip file read (its frames are read from the file as they are shown).
constexpr DWORD kMaxClipFileBytes = 512u << 20;

// Owns the open devices. The search for a free id begins at next, and installed decides whether
// new opens are accepted.
struct Devices {
  std::map<MCIDEVICEID, std::unique_ptr<AviDevice>> open;
  MCIDEVICEID next = 1;
  bool installed = true;
};

Devices& TheDevices() {
  static Devices devices;
  return devices;
}

bool IsAviName(std::string_view path) {
  // The length test comes first because size() - 4 would wrap round for a shorter name.
  return path.size() >= 4 && EqualsNoCase(path.substr(path.size() - 4), ".avi");
}

// A clip read from its file while it is open; the file is held open (shared for reading) so
// that no one writes it meanwhile.
class FileClipSource final : public media::ClipSource {
 public:
  std::uint64_t Size() const override { return size_; }
  std::int64_t ReadAt(std::uint64_t offset, BYTE* out, std::size_t count) override {
    // Besides reporting the end of the file as 0 bytes, this keeps the subtraction below from
    // wrapping round.
    if (offset >= size_) return 0;
    // The count is cut to what the file still holds: 4096 bytes asked for at offset 900 of a
    // 1000-byte file become 100.
    const auto n = static_cast<UINT>(std::min<std::uint64_t>(count, size_ - offset));
    try {
      // The offset fits a LONG because Open refuses files above 512 MB.
      file_.Seek(static_cast<LONG>(offset), CFile::begin);
      return file_.Read(out, n);
    } catch (const CFileException&) {
      // A failed read becomes a return value, so no CFileException passes through the code that
      // called for the bytes.
      return -1;
    }
  }
  // An MCI error when the file cannot be opened or is larger than a clip may be.
  MCIERROR Open(LPCSTR path) {
    CFileException error;
    if (!file_.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) {
      return error.m_cause == CFileException::fileNotFound || error.m_cause == CFileException::badPath
                 ? MCIERR_FILE_NOT_FOUND
                 : MCIERR_INVALID_FILE;
    }
    try {
      size_ = file_.GetLength();
    } catch (const CFileException&) {
      return MCIERR_INVALID_FILE;
    }
    // A file of exactly the limit is still accepted.
    return size_ > kMaxClipFileBytes ? MCIERR_OUT_OF_MEMORY : 0;
  }

 private:
  CFile file_;
  std::uint64_t size_ = 0;
};

// Opens a clip and writes the new id to the caller's block; on a refusal wDeviceID is left
// untouched.
MCIERROR Open(DWORD flags, MCI_OPEN_PARMS* p) {
  if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
  // A field of the block counts only when its flag is set, so the pointers are not looked at
  // otherwise.
  const bool typed = (flags & MCI_OPEN_TYPE) && p->lpstrDeviceType;
  const bool element = (flags & MCI_OPEN_ELEMENT) && p->lpstrElementName && *p->lpstrElementName;
  if (typed && !EqualsNoCase(p->lpstrDeviceType, "avivideo")) return MCIERR_INVALID_DEVICE_NAME;
  // Without a type the file name must show the device: "intro.avi" passes and "intro.wav" is
  // refused. With the type given, any extension will do.
  if (!typed && !(element && IsAviName(p->lpstrElementName))) return MCIERR_INVALID_DEVICE_NAME;
  Devices& devices = TheDevices();
  if (!devices.installed) return MCIERR_DEVICE_NOT_INSTALLED;
  // Reached when the type was given without a file name, since an untyped open has already needed
  // one.
  if (!element) return MCIERR_FILENAME_REQUIRED;
  const std::string path = p->lpstrElementName;
  std::unique_ptr<AviClip> clip;
  std::string reason;
  MCIERROR result = 0;
  try {
    auto source = std::make_unique<FileClipSource>();
    result = source->Open(path.c_str());
    if (result == MCIERR_OUT_OF_MEMORY) reason = "the file is larger than 512 MB";
    // The clip takes over the source, and with it the open file.
    if (result == 0) clip = AviClip::Open(std::move(source));
  } catch (const ClipError& e) {
    result = e.error;
    reason = e.what();
  } catch (const std::bad_alloc&) {
    result = MCIERR_OUT_OF_MEMORY;
    reason = "not enough memory";
  } catch (const CMemoryException&) {
    result = MCIERR_OUT_OF_MEMORY;
    reason = "not enough memory";
  }
  if (result != 0) {
    // The caller gets just the error number; the reason goes to the trace. It is empty when the
    // file could not be opened or its length read.
    Trace::Line("clip", {{"event", "refused"}, {"file", path}, {"error", std::to_string(result)}, {"reason", reason},
                         {"time", std::to_string(CurrentClock().NowMs())}});
    return result;
  }
  while (devices.open.count(devices.next) || devices.next == 0) ++devices.next;
  // The loop above has passed over 0 and the ids still in use, which matters once the numbers have
  // started again: with 1 and 2 open, the next id is 3.
  const MCIDEVICEID id = devices.next++;
  if (devices.next > 0xFFFF) devices.next = 1;  // ids fit the notification's low word
  devices.open[id] = std::make_unique<AviDevice>(id, path, std::move(clip));
  p->wDeviceID = id;
  // The open is already complete here, so its notification can be posted before the call returns.
  if (flags & MCI_NOTIFY) PostMessage(reinterpret_cast<HWND>(p->dwCallback), MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, LPARAM(id));
  return 0;
}

// Ends one device. A notification asked for without a block is refused before anything changes, so
// the device stays open.
MCIERROR Close(MCIDEVICEID id, DWORD flags, const MCI_GENERIC_PARMS* p) {
  Devices& devices = TheDevices();
  auto it = devices.open.find(id);
  if (it == devices.open.end()) return MCIERR_INVALID_DEVICE_ID;
  if ((flags & MCI_NOTIFY) && !p) return MCIERR_NULL_PARAMETER_BLOCK;
  // Out of the table first: a command for this id that arrives while the device is ending gets
  // MCIERR_INVALID_DEVICE_ID, and the iterator is not used after the erase.
  std::unique_ptr<AviDevice> device = std::move(it->second);
  devices.open.erase(it);
  // Ending the device before the post below puts the aborted play's notification ahead of the
  // close's own.
  device->Close(true);
  device.reset();
  if (flags & MCI_NOTIFY) PostMessage(reinterpret_cast<HWND>(p->dwCallback), MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, LPARAM(id));
  return 0;
}

struct ErrorText {
  MCIERROR error;
  const char* text;
};
// Searched from the top by mciGetErrorString; the entry for 0 gives success a text too.
constexpr ErrorText kErrorTexts[] = {
    {0, "The specified command was carried out."},
    {MCIERR_INVALID_DEVICE_ID, "Invalid MCI device ID. Use the ID returned when opening the MCI device."},
    {MCIERR_UNRECOGNIZED_COMMAND, "The driver cannot recognize the specified command."},
    {MCIERR_INVALID_DEVICE_NAME, "The specified device is not open or is not recognized by MCI."},
    {MCIERR_OUT_OF_MEMORY, "There is not enough memory available for this task."},
    {MCIERR_MISSING_PARAMETER, "The specified command requires a parameter."},
    {MCIERR_UNSUPPORTED_FUNCTION, "The MCI device you are using does not support the specified command."},
    {MCIERR_FILE_NOT_FOUND, "Cannot find the specified file. Make sure the path and filename are correct."},
    {MCIERR_DEVICE_NOT_READY, "The device driver is not ready."},
    {MCIERR_INTERNAL, "A problem occurred in initializing MCI."},
    {MCIERR_OUTOFRANGE, "The specified parameter is out of range for the specified command."},
    {MCIERR_FLAGS_NOT_COMPATIBLE, "The specified parameters cannot be used together."},
    {MCIERR_BAD_TIME_FORMAT, "The specified value for the time format is invalid."},
    {MCIERR_INVALID_FILE, "The specified file cannot be played on the specified MCI device."},
    {MCIERR_NULL_PARAMETER_BLOCK, "A null parameter block was passed to MCI."},
    {MCIERR_FILENAME_REQUIRED, "A filename is required for this command."},
    {MCIERR_DEVICE_NOT_INSTALLED, "The specified device is not installed on the system."},
    {MCIERR_NO_WINDOW, "There is no display window."},
};

}  // namespace

void PrepareAviVideo() { media::ClipDecoderLibrary::Prepare(); }

// Looked at by Open alone, so devices already open go on working.
void SetAviVideoInstalled(bool installed) { TheDevices().installed = installed; }
int OpenMciDeviceCount() { return static_cast<int>(TheDevices().open.size()); }

void CloseAllMciDevices() {
  Devices& devices = TheDevices();
  while (!devices.open.empty()) {
    // The first entry is taken afresh on each pass, so no iterator is kept across a device's
    // Close.
    auto it = devices.open.begin();
    std::unique_ptr<AviDevice> device = std::move(it->second);
    devices.open.erase(it);
    // No notifications are posted for plays cut off here, unlike a close by command.
    device->Close(false);
  }
  devices.next = 1;
}

}  // namespace platform

MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR param) {
  const DWORD f = static_cast<DWORD>(flags);
  // Open and close are handled before the lookup: an open has no device yet, and a close must
  // remove the table's entry, which a device cannot do for itself.
  if (message == MCI_OPEN) return platform::Open(f, reinterpret_cast<MCI_OPEN_PARMS*>(param));
  if (message == MCI_CLOSE) return platform::Close(device, f, reinterpret_cast<const MCI_GENERIC_PARMS*>(param));
  auto& open = platform::TheDevices().open;
  auto it = open.find(device);
  if (it == open.end()) return MCIERR_INVALID_DEVICE_ID;
  return it->second->Command(message, f, param);
}

BOOL mciGetErrorString(MCIERROR error, LPSTR text, UINT size) {
  for (const auto& e : platform::kErrorTexts) {
    if (e.error != error) continue;
    // A text too long for the buffer is cut and still terminated: with a size of 10, "The device
    // driver is not ready." becomes "The devic".
    if (text && size > 0) std::snprintf(text, size, "%s", e.text);
    return TRUE;
  }
  // An unknown error leaves an empty string, so the caller's buffer holds no old text when FALSE
  // is returned.
  if (text && size > 0) *text = 0;
  return FALSE;
}
