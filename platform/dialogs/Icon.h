// Icons: pictures of the program's ICON resources, drawn with their transparent pixels left
// out. An ICON resource is an uncompressed Windows bitmap file (1, 4, 8, 24 or 32 bits a
// pixel) whose magenta pixels (255, 0, 255) are transparent.
#pragma once
#include "platform/gdi/DeviceContext.h"

#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace platform {

struct IconImage {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;  // rows from the top
  std::vector<bool> opaque;
};

class IconError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws IconError on anything but a whole bitmap file of a kind above, at most 256 by 256.
IconImage ReadIconBitmap(std::string_view bytes);

}  // namespace platform

using HICON = const platform::IconImage*;

constexpr int IDI_APPLICATION = 32512, IDI_HAND = 32513, IDI_QUESTION = 32514,
              IDI_EXCLAMATION = 32515, IDI_ASTERISK = 32516;
// The program's icon `id` (kept for the run), or null. The module handle is ignored.
HICON LoadIcon(HINSTANCE instance, int id);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
