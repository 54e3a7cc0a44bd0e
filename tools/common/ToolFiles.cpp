/*
 * Reads files into memory, writes them through the platform's atomic writer and turns exceptions
 * into a tool's error line. The file functions put errno's reason into a ToolFailure through
 * SysError; ReportToolFailure prints such a failure and picks the exit status.
 */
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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tools {

int ReportToolFailure(const char* tool, std::ostream& err) {
  try {
    // Rethrows the exception in flight to sort it by type, so a call outside a catch block ends
    // the process. ToolUsageError is itself a std::exception and must be caught before it to
    // answer 2.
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
  // The checks look at the open descriptor, not at the path again, so they hold for the very file
  // that is read.
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw ToolFailure(SysError(path));
  if (S_ISDIR(st.st_mode)) throw ToolFailure(path + ": is a folder");
  if (!S_ISREG(st.st_mode)) throw ToolFailure(path + ": is not a regular file");
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // Tested before the buffer is allocated, so a file over the limit costs no memory.
  if (size > maxBytes)
    throw ToolFailure(path + ": " + std::to_string(size) + " bytes, more than the " +
                      std::to_string(maxBytes) + " this input can hold");
  std::vector<BYTE> data(static_cast<std::size_t>(size));
  std::size_t done = 0;
  // read may return fewer bytes than asked or be interrupted by a signal, so the loop goes on
  // until the buffer is full or the file ends.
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
  const std::string_view contents(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (const int err = platform::WriteFileAtomically(path, contents)) {
    // The writer returns its error number, and SysError looks for it in errno.
    errno = err;
    throw ToolFailure(SysError(path));
  }
}

}  // namespace tools
