// The SDL backend's watch over the host's display connection. Where SDL's video runs on X11,
// Xlib ends the program through exit() when its connection to the server breaks (the server
// went away). That runs the program's whole static teardown from inside an Xlib call deep in
// the message loop: the backend's teardown destroyed the window on the dead connection, where
// SDL waited for ever for the server's answer, and the rest of the program's statics went
// while its live objects still used them. The watch ends the program itself instead.
#pragma once

namespace platform {

// Puts the watch in place of Xlib's own handler of a broken connection, when SDL's video runs
// on X11 (nothing otherwise). Called once SDL's video has started.
void WatchDisplayConnection();

// The display connection broke: says so in one line on stderr, flushes the program's open
// files and ends it at once with code 1, without the exit handlers and static destructors
// (nothing more is asked of the dead connection).
[[noreturn]] void EndOnLostDisplayConnection();

}  // namespace platform
