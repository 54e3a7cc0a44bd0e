/*
 * Keeps one answer per display in a small text file and picks from it how frames are shown. Lookup
 * and rewrite share one line walker, so a malformed line counts as no answer and disappears at the
 * next rewrite. CachedAnswer only reads, while CachedProbe runs the probe on a miss and writes the
 * whole text back. An unusable file reads as empty text, and the result of a write is ignored, so
 * a cache that cannot be kept costs another probe.
 */
#include "platform/backend/sdl/GlProbeCache.h"

#include "platform/base/AtomicFile.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace platform {
namespace {

// Calls f(key, answer, line) for each well-formed line.
template <typename F>
void ForEachLine(std::string_view text, F f) {
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    // Split at the last space, so a key may itself hold spaces: "x11::0:- software" gives the key
    // "x11::0:-".
    const std::size_t sp = line.rfind(' ');
    if (sp == std::string_view::npos) continue;
    const std::string_view answer = line.substr(sp + 1);
    if (answer != "software" && answer != "hardware") continue;
    f(line.substr(0, sp), answer == "software", line);
  }
}

// Only a small regular file is trusted, and written over; none there yet is fine.
bool UsableCache(const std::filesystem::path& cache) {
  std::error_code ec;
  // If the size cannot be read, file_size returns the largest value, which fails the limit too.
  return !cache.empty() && (!std::filesystem::exists(cache, ec) ||
                            (std::filesystem::is_regular_file(cache, ec) && std::filesystem::file_size(cache, ec) < 65536));
}

std::string CacheText(const std::filesystem::path& cache) {
  std::error_code ec;
  // A missing file passes UsableCache, hence the second check before opening.
  if (!UsableCache(cache) || !std::filesystem::exists(cache, ec)) return {};
  std::ifstream in(cache, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::optional<bool> FindProbeAnswer(std::string_view cacheText, std::string_view key) {
  std::optional<bool> found;
  ForEachLine(cacheText, [&](std::string_view k, bool software, std::string_view) {
    // The walk does not stop at a match, so the last of duplicate lines wins.
    if (k == key) found = software;
  });
  return found;
}

std::string WithProbeAnswer(std::string_view cacheText, std::string_view key, bool software) {
  std::string out;
  ForEachLine(cacheText, [&](std::string_view k, bool, std::string_view line) {
    // Drops every old line of the key; the new one goes at the end. Setting a to software in "a
    // hardware\nb software\n" gives "b software\na software\n".
    if (k == key) return;
    out.append(line);
    out += '\n';
  });
  out.append(key);
  out += software ? " software\n" : " hardware\n";
  return out;
}

std::filesystem::path ProbeCacheFile() {
  // A variable that is set but empty counts as unset.
  if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) return std::filesystem::path(x) / "nebrix" / "opengl.txt";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".cache" / "nebrix" / "opengl.txt";
  return {};
}

std::string ProbeCacheKey(std::string_view videoDriver) {
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v && *v ? v : "-");
  };
  std::string display = env("WAYLAND_DISPLAY") != "-" ? env("WAYLAND_DISPLAY") : env("DISPLAY");
  // A newline in the display's name would break the key over two cache lines.
  for (char& c : display)
    if (c == ' ' || c == '\n') c = '_';
  std::string driver(videoDriver.empty() ? "-" : videoDriver);
  return driver + ":" + display + ":" + env("LIBGL_ALWAYS_SOFTWARE");
}

std::optional<bool> CachedAnswer(const std::filesystem::path& cache, const std::string& key) {
  return FindProbeAnswer(CacheText(cache), key);
}

bool CachedProbe(const std::filesystem::path& cache, const std::string& key, bool (*probe)()) {
  const std::string text = CacheText(cache);
  if (const std::optional<bool> known = FindProbeAnswer(text, key)) return *known;
  const bool software = probe();
  // With no usable path the answer is still returned, just not kept.
  if (UsableCache(cache)) {
    std::error_code ec;
    std::filesystem::create_directories(cache.parent_path(), ec);
    (void)WriteFileAtomically(cache, WithProbeAnswer(text, key, software));
  }
  return software;
}

ViewChoice ChooseView(std::string_view renderer, std::optional<bool> cachedSoftware) {
  if (renderer == "surface") return ViewChoice{ViewKind::kSurface, false};
  if (renderer == "texture") return ViewChoice{ViewKind::kTexture, false};
  // The only case that asks for a probe; a renderer chosen by name never does, even with nothing
  // cached.
  if (!cachedSoftware) return ViewChoice{ViewKind::kSurface, true};
  return ViewChoice{*cachedSoftware ? ViewKind::kSurface : ViewKind::kTexture, false};
}

}  // namespace platform
