// Dialog templates: a dialog's caption, style, font and size and its controls, all placed in
// dialog units (a quarter of the dialog font's average character width across, an eighth of its
// height down). Programs write them in their resource script (tools/rc); the build stores each
// as the bytes of WriteDialogTemplate, and the class library reads them back with
// ReadDialogTemplate when it makes the dialog (platform/dialogs/DialogResources.h). The stored
// form is a library of its own, below the class library, which the resource compiler links too.
//
// The stored form, little-endian: "NDLG", a 16-bit version (1); the dialog's style, extended
// style (32 bits each), x, y, width, height (16-bit signed), the font's point size, weight and
// italic flag (16 bits each), face, caption (strings: a 16-bit length and the bytes); a 16-bit
// item count; then per item its style, extended style, x, y, width, height, id (32-bit
// signed), class name and text.
#pragma once
#include "platform/base/WinTypes.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DialogItemTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  int id = -1;
  std::string className;  // "Button", "Static", "Edit", "ListBox", "ComboBox", "ScrollBar", or a registered class
  std::string text;       // an icon's resource as "#123"
  friend bool operator==(const DialogItemTemplate&, const DialogItemTemplate&) = default;
};

// One control of a template, the way programs write them: a visible child (WS_CHILD |
// WS_VISIBLE with the style given) of the class at (x, y), cx by cy dialog units.
DialogItemTemplate MakeDialogItem(std::string className, int id, int x, int y, int cx, int cy, std::string text,
                                  DWORD style);

struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  int pointSize = 8;
  int weight = 400;
  bool italic = false;
  std::string face = "MS Sans Serif";
  std::string caption;
  std::vector<DialogItemTemplate> items;
  friend bool operator==(const DialogTemplate&, const DialogTemplate&) = default;
};

// A stored template that cannot be read: what() says what is wrong.
class DialogTemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string WriteDialogTemplate(const DialogTemplate& t);
// Throws DialogTemplateError on anything but a whole, well-formed template.
DialogTemplate ReadDialogTemplate(std::string_view bytes);

}  // namespace platform
