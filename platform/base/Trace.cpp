/*
 * Formats trace lines and delivers them to a file, an in-memory list or both. One shared
 * TraceState holds the destinations, and its mutex is taken before any of it is read or changed.
 * Calls that depend on a file first run the one-time environment lookup. The file's descriptor is
 * mirrored in an atomic, so it can be read where taking the lock could deadlock.
 */
#include "platform/base/Trace.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

struct TraceState {
  std::mutex mutex;
  bool initialised = false;
  std::FILE* file = nullptr;
  bool capture = false;
  std::vector<std::string> lines;
};

TraceState& T() {
  static TraceState t;
  return t;
}

// The trace file's descriptor for a signal handler to write to (-1 without a file).
std::atomic<int> g_fileDescriptor{-1};
// A signal handler may touch only lock-free atomics, so a platform without them must fail to
// build.
static_assert(std::atomic<int>::is_always_lock_free);

void NoteFile(std::FILE* file) { g_fileDescriptor.store(file ? ::fileno(file) : -1); }

// Opens NEBRIX_TRACE on first use. Called with the lock held.
void InitLocked(TraceState& t) {
  if (t.initialised) return;
  // Set before the open is tried, so a path that cannot be written is reported once and not
  // retried on each line.
  t.initialised = true;
  const char* path = std::getenv("NEBRIX_TRACE");
  if (path && *path) {
    t.file = std::fopen(path, "w");
    if (!t.file) std::fprintf(stderr, "NEBRIX_TRACE: cannot write %s\n", path);
    NoteFile(t.file);
  }
}

bool Bare(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("_-.:/+,@#").find(c) != std::string_view::npos;
}

}  // namespace

// Quotes when one character is not bare or the value is empty: a b becomes "a b", and an empty
// value becomes "", so a reader still sees a field.
std::string Trace::Value(std::string_view v) {
  bool bare = !v.empty();
  for (char c : v) bare = bare && Bare(c);
  if (bare) return std::string(v);
  std::string out = "\"";
  for (char c : v) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Without the cast a byte such as 0xE4 would be negative where char is signed, and would
        // be escaped as a control character instead of passing through.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string Trace::Format(std::string_view kind, std::initializer_list<TraceField> fields) {
  std::string line(kind);
  for (const TraceField& f : fields) {
    line += ' ';
    line += f.key;
    line += '=';
    line += Value(f.value);
  }
  return line;
}

bool Trace::Enabled() {
  TraceState& t = T();
  std::lock_guard lock(t.mutex);
  InitLocked(t);
  return t.file != nullptr || t.capture;
}

void Trace::Line(std::string_view kind, std::initializer_list<TraceField> fields) {
  TraceState& t = T();
  std::lock_guard lock(t.mutex);
  InitLocked(t);
  if (!t.file && !t.capture) return;
  const std::string line = Format(kind, fields);
  if (t.file) {
    std::fprintf(t.file, "%s\n", line.c_str());
    // Empties the stdio buffer per line, so the text is in the file if the process dies and stays
    // ahead of direct writes to the descriptor.
    std::fflush(t.file);
  }
  if (t.capture) t.lines.push_back(line);
}

bool Trace::OpenFile(const std::string& path) {
  TraceState& t = T();
  std::lock_guard lock(t.mutex);
  // Counts as the one-time setup, so NEBRIX_TRACE cannot later override this choice, even an empty
  // path.
  t.initialised = true;
  // Withdrawn before fclose, so a handler that loads the descriptor afterwards does not get a
  // closed number that may be reused.
  NoteFile(nullptr);
  if (t.file) std::fclose(t.file);
  t.file = nullptr;
  if (path.empty()) return true;
  t.file = std::fopen(path.c_str(), "w");
  NoteFile(t.file);
  return t.file != nullptr;
}

void Trace::StartCapture() {
  TraceState& t = T();
  std::lock_guard lock(t.mutex);
  t.capture = true;
  t.lines.clear();
}

void Trace::StopCapture() {
  TraceState& t = T();
  std::lock_guard lock(t.mutex);
  t.capture = false;
  t.lines.clear();
}

int Trace::FileDescriptor() {
  TraceState& t = T();
  std::lock_guard lock(t.mutex);
  InitLocked(t);
  return g_fileDescriptor.load();
}

int Trace::FileDescriptorNow() { return g_fileDescriptor.load(); }

std::vector<std::string> Trace::Captured() {
  TraceState& t = T();
  std::lock_guard lock(t.mutex);
  return t.lines;
}

}  // namespace platform
