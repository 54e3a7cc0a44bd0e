/*
 * Looks up the resources linked into a program by type and by number or name. The lookups take the
 * table in force from Current, which prefers one installed by ScopedExeResources and otherwise
 * asks ProgramResources. They scan it from the start, so the first match wins. A found entry is
 * returned as a pointer into the table's own array.
 */
#include "platform/machine/ExeResources.h"
#include "platform/base/StringHelpers.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace platform {
namespace {
std::atomic<const ExeResourceTable*> g_override{nullptr};

ExeResourceTable Current() {
  if (const ExeResourceTable* t = g_override.load(std::memory_order_acquire)) return *t;
  return ProgramResources();
}
}  // namespace

// The generated resource file of a program defines the strong version.
__attribute__((weak)) ExeResourceTable ProgramResources() { return {}; }

const ExeResource* FindExeResource(ExeResType type, UINT id) {
  const ExeResourceTable t = Current();
  for (std::size_t i = 0; i < t.count; ++i) {
    const ExeResource& r = t.entries[i];
    // A named entry has id 0, so without the name test a search for number 0 would find it.
    if (r.type == type && !r.name && r.id == id) return &r;
  }
  return nullptr;
}

const ExeResource* FindExeResource(ExeResType type, std::string_view name) {
  const ExeResourceTable t = Current();
  for (std::size_t i = 0; i < t.count; ++i) {
    const ExeResource& r = t.entries[i];
    if (r.type != type || !r.name) continue;
    const std::string_view n(r.name);
    if (EqualsNoCase(n, name)) {
      return &r;
    }
  }
  return nullptr;
}

std::optional<std::string> FindExeString(UINT id) {
  const ExeResource* r = FindExeResource(ExeResType::String, id);
  if (!r) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(r->data), r->size);
}

ScopedExeResources::ScopedExeResources(ExeResourceTable table)
    : previous_(g_override.load()), table_(table) {
  // The override points at this object's own member, so nested scopes must end in the reverse
  // order of their start.
  g_override.store(&table_);
}

ScopedExeResources::~ScopedExeResources() { g_override.store(previous_); }

}  // namespace platform

int LoadString(HINSTANCE, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const platform::ExeResource* r = platform::FindExeResource(platform::ExeResType::String, id);
  if (!r) {
    buffer[0] = '\0';
    return 0;
  }
  // One place is kept for the zero: with size 5, a 10-byte string gives n = 4 and the zero goes to
  // buffer[4].
  const std::size_t n = std::min<std::size_t>(r->size, static_cast<std::size_t>(size - 1));
  if (n) std::memcpy(buffer, r->data, n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}
