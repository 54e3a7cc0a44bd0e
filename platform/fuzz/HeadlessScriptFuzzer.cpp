// Any bytes as a headless script: parsed or refused with a ScriptError, never more.
#include "platform/backend/headless/HeadlessScript.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    platform::HeadlessScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const platform::ScriptError&) {
  }
  return 0;
}
