// The application palette, which the application shell owns: made with the static colours on
// the first colours it is given, selected into every device context the framework window
// hands out. The shell installs its implementation (see XShellServices.h); until then no
// application palette exists.
#pragma once
#include "platform/gdi/GdiObject.h"
#include "platform/base/WinTypes.h"

class CPalId;
struct RGBQUAD;

class XAppPaletteServices {
 public:
  virtual ~XAppPaletteServices() = default;

  // The application palette: null until the shell has loaded its first colours.
  virtual CPalId* GetAppPalette();
  // Selects the application palette into the device context as the foreground palette, when
  // the palette exists.
  virtual void SelectPalette(HDC dc);
  // Loads `count` 4-byte colours (entries 10 to 245) into the palette, creating it with the
  // static colours when absent; `colors` null passes none.
  virtual void SetPaletteColors(const RGBQUAD* colors, int count, bool realize);
};

// Installs the palette's services (null: none). The installer keeps ownership.
void SetAppPaletteServices(XAppPaletteServices* services);

// The installed services' answers, or those of a program without an application palette.
CPalId* GetAppPalette();
void SelectAppPalette(HDC dc);
void SetPaletteColors(const RGBQUAD* colors, int count, bool realize);
