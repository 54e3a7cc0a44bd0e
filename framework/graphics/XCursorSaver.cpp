/*
 * Tracks the current and default cursor ids next to the Windows cursor; the saver stores an id,
 * not a handle, and restores it by loading that cursor again.
 */
#include "framework/graphics/XCursorSaver.h"

namespace {

int g_currentCursorId = kArrowCursorId;
int g_defaultCursorId = kArrowCursorId;

// The module whose resources hold the program's cursors.
HINSTANCE ProgramResources() {
  static char marker;
  return reinterpret_cast<HINSTANCE>(&marker);
}

}  // namespace

HCURSOR SetCursorById(int id) {
  // The replacement comes before the choice of module: with 5000 as the default, 0x7F00 becomes
  // 5000 and loads from the program's resources.
  if (id == kArrowCursorId) id = g_defaultCursorId;
  HINSTANCE from = id <= kLastProgramCursorId ? ProgramResources() : nullptr;
  HCURSOR previous = SetCursor(LoadCursorA(from, id));
  g_currentCursorId = id;
  return previous;
}

int GetCurrentCursorId() { return g_currentCursorId; }
void SetDefaultCursorId(int id) { g_defaultCursorId = id; }
int GetDefaultCursorId() { return g_defaultCursorId; }

int ForceShowCursor() {
  int count;
  do {
    count = ShowCursor(TRUE);
  } while (count < 0);
  return count;
}

void ForceHideCursor() {
  while (ShowCursor(FALSE) >= 0) {
  }
}

XCursorSaver::XCursorSaver(int id) : m_savedId(g_currentCursorId) { SetCursorById(id); }

XCursorSaver::~XCursorSaver() { SetCursorById(m_savedId); }
