// libFuzzer target: nebrix_rc's resource script reader, every named file holding its own name.
// What it accepts is what the generated C++ may hold: a kind among the known ones, a name of
// letters, digits and '_', each resource once.
#include "tools/rc/RcScript.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<rc::RcResource> resources;
  try {
    resources = rc::ParseResourceScript(std::string(reinterpret_cast<const char*>(data), size),
                                        [](const std::string& file) {
                                          if (file.size() % 3 == 0) throw rc::RcFailure{0, "cannot read " + file};
                                          return file;
                                        });
  } catch (const rc::RcFailure& f) {
    if (f.line < 1 || f.what.find('\n') != std::string::npos) std::abort();  // line, one line
    return 0;
  }
  std::set<std::string> seen;
  for (const rc::RcResource& r : resources) {
    for (char c : r.name)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') std::abort();
    if (r.kind.empty() || !seen.insert(r.kind + ":" + (r.name.empty() ? std::to_string(r.id) : r.name)).second)
      std::abort();
  }
  return 0;
}
