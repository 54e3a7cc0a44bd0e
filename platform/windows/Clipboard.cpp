/*
 * Keeps the text in one function-local static; an optional, so a copied empty string differs from
 * an empty clipboard.
 */
#include "platform/windows/Clipboard.h"

namespace platform {
namespace {
std::optional<std::string>& Text() {
  static std::optional<std::string> text;
  return text;
}
}  // namespace

void SetClipboardText(const std::string& text) { Text() = text; }
std::optional<std::string> ClipboardText() { return Text(); }
void EmptyClipboardText() { Text().reset(); }

}  // namespace platform
