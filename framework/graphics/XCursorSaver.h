// The Windows cursor by a numeric id, a scoped saver that puts the previous cursor back, and
// forcing the cursor shown or hidden.
//
// Ids up to 32000 are the program's own cursors (its resources), higher ids the system's
// (0x7F00 the arrow, 32514 the wait cursor). The arrow id stands for the default cursor, which
// the program may replace by its own pointer.
#pragma once
#include "platform/windows/Cursor.h"
#include "platform/base/WinTypes.h"

inline constexpr int kArrowCursorId = 0x7F00;
inline constexpr int kLastProgramCursorId = 32000;

// Shows the cursor `id` (the default cursor for 0x7F00) and answers the previous Windows
// cursor. A cursor that cannot be loaded leaves no cursor shown. The id, after the default
// replacement, becomes the current cursor id.
HCURSOR SetCursorById(int id);
// The id last set (0x7F00 at first).
int GetCurrentCursorId();
// The id that 0x7F00 stands for (0x7F00 at first; the shell sets its own pointer, 5000).
void SetDefaultCursorId(int id);
int GetDefaultCursorId();

// Calls ShowCursor(TRUE) until the display count is 0 or more; answers the count.
int ForceShowCursor();
// Calls ShowCursor(FALSE) until the display count is below 0.
void ForceHideCursor();

// Remembers the current cursor id, shows `id`, and shows the remembered id again when it goes.
class XCursorSaver {
 public:
  explicit XCursorSaver(int id);
  ~XCursorSaver();
  XCursorSaver(const XCursorSaver&) = delete;
  XCursorSaver& operator=(const XCursorSaver&) = delete;

 private:
  int m_savedId;
};
