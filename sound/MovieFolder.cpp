/*
 * Keeps one program-wide path; the getter returns a reference, so later changes show through it.
 */
#include "sound/MovieFolder.h"

namespace sound {
namespace {
XFolderPath g_movieFolder;
}  // namespace

void SetMovieFolder(const XFolderPath& folder) { g_movieFolder = folder; }
const XFolderPath& GetMovieFolder() { return g_movieFolder; }

}  // namespace sound
