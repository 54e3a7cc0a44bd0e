// Throwing away queued input: what the main view's input filters and the activities ask for
// before they take the mouse or the keys. Each works on the calling thread's queue.
#pragma once

// Every queued mouse move.
void DropQueuedMouseMoves();
// While a left-button press and a left-button release are both queued, the first of each; a
// press whose release is not queued yet (or a release alone) stays.
void DropQueuedClickPairs();
// Every queued key press, character, dead character and system key message.
void DropQueuedKeys();
// Every queued press and release of the left button, unpaired.
void DropQueuedClicks();

// Mouse moves, then click pairs, then keys.
void FlushInputMessages();
// Mouse moves, keys and every left-button message; then a drag under way ends with a release
// at the cursor, and the view lets the mouse go.
void FlushInputAndEndDragNow();
