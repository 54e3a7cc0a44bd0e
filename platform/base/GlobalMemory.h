// Global memory handles: blocks the class library hands between objects (a printer's device
// mode and device names). A handle names one block until GlobalFree; GlobalLock gives its
// bytes. LiveGlobalBlocks counts the blocks not freed, so that tests see what leaks.
#pragma once
#include "platform/base/WinTypes.h"

#include <cstddef>

namespace platform {
struct GlobalBlock;
std::size_t LiveGlobalBlocks();
}  // namespace platform

using HGLOBAL = platform::GlobalBlock*;

constexpr UINT GMEM_FIXED = 0x0000, GMEM_MOVEABLE = 0x0002, GMEM_ZEROINIT = 0x0040,
               GHND = GMEM_MOVEABLE | GMEM_ZEROINIT, GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Null when the size cannot be had. The bytes are zero with GMEM_ZEROINIT (always, here).
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
// Null for a handle that is not live.
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);
// Null on success; the handle itself when it was not live.
HGLOBAL GlobalFree(HGLOBAL block);
