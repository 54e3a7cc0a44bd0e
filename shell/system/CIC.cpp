/*
 * Holds at most one information context per object, and reads the display's colour depth through a
 * temporary one.
 */
#include "shell/system/CIC.h"

#include "platform/base/Exceptions.h"

CIC::~CIC() {
  if (dc_ != nullptr) DeleteDC(dc_);
}

int CIC::CreateIC(const char* driver, const char* device, const char* output, const void* deviceMode) {
  // A repeated call drops the old context first, so a failed remake leaves none.
  if (dc_ != nullptr) {
    DeleteDC(dc_);
    dc_ = nullptr;
  }
  dc_ = ::CreateIC(driver, device, output, deviceMode);
  return dc_ != nullptr ? 1 : 0;
}

int CIC::GetDeviceCaps(int index) const { return dc_ != nullptr ? ::GetDeviceCaps(dc_, index) : 0; }

int GetDisplayBitsPerPixel() {
  CIC ic;
  if (!ic.CreateIC("DISPLAY", nullptr, nullptr, nullptr)) throw CMemoryException();
  return ic.GetDeviceCaps(BITSPIXEL);
}
