/*
 * Turns fatal signals into a short report and an exit code. InstallCrashReport does beforehand
 * what a handler may not do, above all opening the trace, and registers OnCrash; OnCrash then
 * builds its text in Line objects on the stack and sends it out with plain write calls. The
 * leave-to-system flag is read at crash time, so it can be switched before or after installing.
 */
#include "platform/base/CrashReport.h"

#include "platform/base/Trace.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

const char* g_program = "nebrix";
volatile std::sig_atomic_t g_leaveToSystem = 0;

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

// A line built in a fixed buffer, without allocating: what a signal handler may do.
class Line {
 public:
  // Text beyond 256 bytes is dropped. No terminating zero is stored, because WriteTo goes by
  // size_.
  Line& Add(const char* text) {
    while (*text != 0 && size_ < sizeof buffer_) buffer_[size_++] = *text++;
    return *this;
  }
  // Digits come out lowest first, so 135 is stored as 5, 3, 1 and copied backwards. Negating in
  // unsigned arithmetic keeps the smallest int defined.
  Line& Add(int value) {
    char digits[12];
    int n = 0;
    unsigned v = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    if (value < 0) Add("-");
    while (n > 0 && size_ < sizeof buffer_) buffer_[size_++] = digits[--n];
    return *this;
  }
  // A write may take only part of the bytes, so the rest is offered again; an error or a zero ends
  // the attempt.
  void WriteTo(int fd) const {
    if (fd < 0) return;
    const char* p = buffer_;
    std::size_t left = size_;
    while (left > 0) {
      const ssize_t n = ::write(fd, p, left);
      if (n <= 0) return;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }

 private:
  char buffer_[256];
  std::size_t size_ = 0;
};

void OnCrash(int sig) {
  if (g_leaveToSystem == 0) {
    Line message;
    message.Add(g_program).Add(": Internal error.  Exception code: ").Add(sig).Add(" (").Add(SignalName(sig)).Add(")\n");
    message.WriteTo(STDERR_FILENO);
    Line trace;
    trace.Add("crash signal=").Add(sig).Add(" name=").Add(SignalName(sig)).Add("\n");
    trace.WriteTo(Trace::FileDescriptorNow());
    ::_exit(128 + sig);
  }
  // The system's own handling: the default action, raised again when the handler returns.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(sig, &fallback, nullptr);
  ::raise(sig);
}

}  // namespace

bool CrashReportWanted() {
#if defined(NEBRIX_SANITIZED) || defined(__SANITIZE_ADDRESS__)
  return false;
#else
  return true;
#endif
}

void InstallCrashReport(const char* program) {
  if (program != nullptr) g_program = program;
  Trace::FileDescriptor();
  // A stack of its own, so that an overflowed stack is reported too.
  static char altStack[64 * 1024];
  // The handler runs on this stack only because its action carries SA_ONSTACK.
  stack_t stack{};
  stack.ss_sp = altStack;
  stack.ss_size = sizeof altStack;
  ::sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = OnCrash;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_ONSTACK | SA_RESETHAND;  // a crash inside the report gets the default
  for (int sig : kSignals) ::sigaction(sig, &action, nullptr);
}

void LeaveCrashesToTheSystem(bool leave) { g_leaveToSystem = leave ? 1 : 0; }

}  // namespace platform
