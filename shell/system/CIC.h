// An information context: a device context that only answers questions about its device
// (the display's colour depth, whether it is a palette device). Deleted with the object.
#pragma once
#include "platform/gdi/DeviceContext.h"
#include "platform/base/WinTypes.h"

class CIC {
 public:
  CIC() = default;
  ~CIC();
  CIC(const CIC&) = delete;
  CIC& operator=(const CIC&) = delete;

  // Makes the context on a driver ("DISPLAY"); 0 when the system cannot make it.
  int CreateIC(const char* driver, const char* device, const char* output, const void* deviceMode);
  // GetDeviceCaps of the context; 0 before it exists.
  int GetDeviceCaps(int index) const;
  HDC GetSafeHdc() const { return dc_; }

 private:
  HDC dc_ = nullptr;
};

// The display's bits per pixel through an information context on "DISPLAY"; a context that
// cannot be made throws the class library's memory exception, as every caller expects.
int GetDisplayBitsPerPixel();
