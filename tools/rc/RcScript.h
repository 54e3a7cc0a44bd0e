// The resource script reader of nebrix_rc (format in platform/machine/ExeResources.h), on the script's
// text, with the files it names read through a callback.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace rc {

struct RcResource {
  std::string kind;  // the platform::ExeResType enumerator
  unsigned long id = 0;
  std::string name;  // empty for a numbered resource; else letters, digits and '_'
  std::string bytes;
};

// A bad line: where and why.
struct RcFailure {
  int line = 0;
  std::string what;
};

// Gives the bytes of a file the script names (as written, relative to the script's folder), or
// throws RcFailure{0, reason}.
using RcFileReader = std::function<std::string(const std::string& file)>;

// The resources of the script's text in order. Throws RcFailure for the first bad line.
std::vector<RcResource> ParseResourceScript(const std::string& text, const RcFileReader& readFile);

}  // namespace rc
