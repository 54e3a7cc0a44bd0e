// The dialog templates compiled into the program (its resource script's DIALOG entries), read
// back from their stored form when the class library makes a dialog.
#pragma once
#include "platform/dialogs/template/DialogTemplate.h"

#include <optional>
#include <string_view>

namespace platform {

// The program's template with that resource id or name, or nothing (no such resource, or one
// that cannot be read: the reason goes to stderr).
std::optional<DialogTemplate> LoadDialogTemplate(UINT id);
std::optional<DialogTemplate> LoadDialogTemplate(std::string_view name);

}  // namespace platform
