#include "tools/common/ToolFiles.h"

#include "platform/base/Exceptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

void CheckRegularFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw ToolFailure(SysError(path));
  if (S_ISDIR(st.st_mode)) throw ToolFailure(path + ": is a folder");
  if (!S_ISREG(st.st_mode)) throw ToolFailure(path + ": is not a regular file");
}

std::vector<BYTE> ReadWholeFile(const std::string& path, std::uint64_t maxBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw ToolFailure(SysError(path));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw ToolFailure(SysError(path));
  if (S_ISDIR(st.st_mode)) throw ToolFailure(path + ": is a folder");
  if (!S_ISREG(st.st_mode)) throw ToolFailure(path + ": is not a regular file");
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size > maxBytes)
    throw ToolFailure(path + ": " + std::to_string(size) + " bytes, more than the " +
                      std::to_string(maxBytes) + " this input can hold");
  std::vector<BYTE> data(static_cast<std::size_t>(size));
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ToolFailure(SysError(path));
    if (n == 0) break;  // the file shrank while it was read
    done += static_cast<std::size_t>(n);
  }
  data.resize(done);
  return data;
}

void WriteFileAtomically(const std::string& path, const std::vector<BYTE>& bytes) {
  fs::path target(path);
  fs::path dir = target.parent_path();
  std::string tmpl = (dir.empty() ? fs::path(".") : dir).string() + "/." +
                     target.filename().string() + ".XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) throw ToolFailure(SysError(path));
  // mkstemp makes the file private; give it the permissions a new file would get.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  bool ok = ::fchmod(fd, 0666 & ~mask) == 0;
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  const int savedErrno = errno;
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(name.data(), path.c_str()) != 0) ok = false;
  if (!ok) {
    errno = errno ? errno : savedErrno;
    const std::string reason = SysError(path);
    std::remove(name.data());
    throw ToolFailure(reason);
  }
}

}  // namespace tools
