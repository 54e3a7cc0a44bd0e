// The VERSION form of the resource script: a program's version block written line by line
// between "VERSION 1 BEGIN" and "END" (the format is in platform/machine/ExeResources.h),
// compiled to the block of platform/version/block/VersionBlock.h.
//
//   VERSION 1 BEGIN
//     FILEVERSION 1,2,0,0          # four numbers of 0 to 65535 (commas or blanks between)
//     PRODUCTVERSION 1,2,0,0
//     FILETYPE APP                 # APP, DLL, DRV, FONT, STATIC_LIB, UNKNOWN or a number
//     TRANSLATION 0x0409 0x04B0    # language and code page (these by default)
//     VALUE "FileVersion" "1.02"   # the strings of the table, in order
//   END
#pragma once
#include "platform/version/block/VersionBlock.h"
#include "tools/rc/DialogScript.h"

#include <vector>

namespace rc {

// Throws RcFailure naming the bad line.
platform::VersionResource ParseVersionBlock(int headerLine, const std::vector<ScriptLine>& lines);

}  // namespace rc
