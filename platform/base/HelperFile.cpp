/*
 * Finds the program's folder through the /proc/self/exe link, so the working directory plays no
 * part in it; a failed lookup counts as not found.
 */
#include "platform/base/HelperFile.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string HelperFile(const std::string& name, const std::string& built) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path beside = self.parent_path() / name;
    if (std::filesystem::exists(beside, ec)) return beside.string();
  }
  return built.empty() ? name : built;
}

}  // namespace platform
