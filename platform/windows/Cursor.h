// Cursors by id: the system's (arrow, wait and the other IDC_ shapes) and the program's own,
// which its resources register. The show count follows ShowCursor: the cursor shows while the
// count is 0 or more.
#pragma once
#include "platform/backend/Pointer.h"
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

class Cursor {
 public:
  Cursor(int id, bool system, CursorImage image) : id_(id), system_(system), image_(std::move(image)) {}
  int Id() const { return id_; }
  bool IsSystem() const { return system_; }
  // The arrow is drawn by the host (an empty image).
  const CursorImage& Image() const { return image_; }
  bool IsHostArrow() const { return image_.andMask.empty(); }

 private:
  int id_;
  bool system_;
  CursorImage image_;
};

// Registers a cursor of the program's resources under its id (replacing one of the same id).
// The image must be width x height with 1-bit masks, rows padded to 16 bits.
bool RegisterProgramCursor(int id, const CursorImage& image);
void ForgetProgramCursors();
// The image of a Windows cursor file (".cur") of one or more images, the first of them, which
// must be monochrome (1 bit a pixel, at most 256 by 256); nothing for anything else.
std::optional<CursorImage> ReadCursorFile(const BYTE* data, std::size_t size);
// Registers the program's CURSOR resource `id` (a cursor file) under its id; false when the
// resources have none or it cannot be read.
bool RegisterCursorResource(int id);
// The name trace lines and tests use: "arrow", "wait", ..., or "program:<id>".
std::string CursorName(const Cursor* c);

}  // namespace platform

using HCURSOR = const platform::Cursor*;

constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_UPARROW = 32516;
constexpr int IDC_SIZENWSE = 32642;
constexpr int IDC_SIZENESW = 32643;
constexpr int IDC_SIZEWE = 32644;
constexpr int IDC_SIZENS = 32645;
constexpr int IDC_SIZEALL = 32646;
constexpr int IDC_NO = 32648;
constexpr int IDC_HAND = 32649;
constexpr int IDC_APPSTARTING = 32650;

// inst null: a system cursor by IDC_ id; otherwise one of the program's cursors. Null when
// there is no such cursor.
HCURSOR LoadCursor(HINSTANCE inst, int id);
inline HCURSOR LoadCursorA(HINSTANCE inst, int id) { return LoadCursor(inst, id); }
// Shows `cursor` (null: none) and answers the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Adds 1 (show) or takes 1 (hide) from the display count and answers the new count.
int ShowCursor(BOOL show);
