/*
 * Appends one line of start-up cost to the file the environment names, once per process, and
 * writes nothing when none is named or it cannot be opened.
 */
#include "platform/backend/FirstFrameReport.h"

#include <link.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace platform {
namespace {

int CountLibraries(dl_phdr_info* info, std::size_t, void* count) {
  if (info->dlpi_name && *info->dlpi_name) ++*static_cast<int*>(count);  // not the program itself
  // Zero keeps dl_iterate_phdr going; any other value would end the count early.
  return 0;
}

long long Microseconds(const timeval& t) { return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_usec; }

}  // namespace

void NoteFirstFramePresented() {
  static std::atomic<bool> noted{false};
  // The exchange lets a single caller through even when threads race, and is spent even if no file
  // is named.
  if (noted.exchange(true)) return;
  const char* file = std::getenv("NEBRIX_FIRST_FRAME");
  if (!file || !*file) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  int libraries = 0;
  dl_iterate_phdr(&CountLibraries, &libraries);
  if (std::FILE* out = std::fopen(file, "a")) {
    std::fprintf(out, "first-frame realtime_us=%lld cpu_us=%lld libraries=%d\n",
                 static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000,
                 Microseconds(usage.ru_utime) + Microseconds(usage.ru_stime), libraries);
    std::fclose(out);
  }
}

}  // namespace platform
