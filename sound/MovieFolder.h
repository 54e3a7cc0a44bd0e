// The folder that holds the video clips ("%d.avi", XMovie): the application folder's "Extra",
// which the application object sets at start-up. Empty until then.
#pragma once
#include "framework/core/XPath.h"

namespace sound {

void SetMovieFolder(const XFolderPath& folder);
const XFolderPath& GetMovieFolder();

}  // namespace sound
