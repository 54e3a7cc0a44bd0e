// Top-level windows across the programs of one machine folder. Windows of other processes are
// not windows of this one; a program that shows its main window under a title holds the
// one-copy lock of that name while it runs (platform/machine/InstanceLock.h), and that is how
// the other programs of the folder see the window and ask it to the front.
#pragma once
#include <string_view>

namespace platform {

// A top-level window of this program with the title, or another program of the machine
// folder holding the one-copy lock of that name.
bool TopLevelWindowExists(std::string_view title);
// Brings the window to the front: this program's own is put on top and made the foreground
// window; another program is asked to come to the front. False when there is no such window.
bool BringTopLevelWindowToFront(std::string_view title);

}  // namespace platform
