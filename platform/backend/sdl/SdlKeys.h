// The host's keys as Windows virtual keys: SDL scan codes (positions on a US keyboard) to
// VK_ codes.
#pragma once

namespace platform {

// The virtual-key code of an SDL scan code; 0 for a key the program does not know.
int VirtualKeyFromScancode(int scancode);

}  // namespace platform
