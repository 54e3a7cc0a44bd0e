// The stored dialog template reader meets any bytes: a template or DialogTemplateError.
#include "platform/dialogs/template/DialogTemplate.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const platform::DialogTemplate t =
        platform::ReadDialogTemplate(std::string_view(reinterpret_cast<const char*>(data), size));
    // What was read writes back to the same bytes.
    if (platform::WriteDialogTemplate(t) != std::string_view(reinterpret_cast<const char*>(data), size)) __builtin_trap();
  } catch (const platform::DialogTemplateError&) {
  }
  return 0;
}
