// The program's clipboard: one text, shared by the edit controls' cut, copy and paste. It is
// the program's own (the host's clipboard is not touched), so runs stay independent.
#pragma once
#include <optional>
#include <string>

namespace platform {

void SetClipboardText(const std::string& text);
// Nothing when the clipboard is empty.
std::optional<std::string> ClipboardText();
void EmptyClipboardText();

}  // namespace platform
