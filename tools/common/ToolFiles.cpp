#include "tools/common/ToolFiles.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/Exceptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

namespace fs = std::filesystem;

namespace tools {

int ReportToolFailure(const char* tool, std::ostream& err) {
  try {
    throw;
  } catch (const ToolUsageError& e) {
    err << tool << ": " << e.what() << " (see " << tool << " --help)\n";
    return 2;
  } catch (const CException& e) {
    err << tool << ": " << e.GetErrorMessage() << '\n';
  } catch (const std::exception& e) {
    err << tool << ": " << e.what() << '\n';
  }
  return 1;
}

std::string SysError(const std::string& what) { return what + ": " + std::strerror(errno); }

std::vector<BYTE> ReadWholeFile(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) throw ToolFailure(path + ": is a folder");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ToolFailure(SysError(path));
  std::vector<BYTE> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw ToolFailure(SysError(path));
  return data;
}

void WriteFileAtomically(const std::string& path, const std::vector<BYTE>& bytes) {
  const std::string_view contents(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (const int err = platform::WriteFileAtomically(path, contents)) {
    errno = err;
    throw ToolFailure(SysError(path));
  }
}

}  // namespace tools
