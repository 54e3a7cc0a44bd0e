// Where a helper of the programs is: a library they load or a program they start at run time
// (the clip decoder library, the OpenGL probe). In the running program's folder when it is
// there (an installed product keeps its helpers beside its programs), else where the build made
// it (`built`, an absolute path), else the bare name (which a library's search then looks for).
#pragma once
#include <string>

namespace platform {

std::string HelperFile(const std::string& name, const std::string& built);

}  // namespace platform
