// The DirectSound objects the sound layer reaches through "DirectSoundCreate" of the library
// "DSound" (platform/windows/Libraries.h). The library's stand-in, written by us and mixed in
// the mixing stage, fills in the rest of the interface; until it is installed the library is
// absent and no object is ever made.
#pragma once
#include "platform/base/WinTypes.h"

using HRESULT = LONG;
constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_GENERIC = HRESULT(0x80004005u);
constexpr HRESULT DSERR_NODRIVER = HRESULT(0x88780078u);

struct GUID {
  DWORD data1 = 0;
  WORD data2 = 0, data3 = 0;
  BYTE data4[8] = {};
};

// The reference count every DirectSound object carries.
class IDirectSoundUnknown {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~IDirectSoundUnknown() = default;
};

class IDirectSound : public IDirectSoundUnknown {};

// "DirectSoundCreate"(device GUID or null for the default device, out object, outer object).
using DirectSoundCreateProc = HRESULT (*)(GUID* device, IDirectSound** object, void* outer);
