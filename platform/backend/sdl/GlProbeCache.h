// What the OpenGL probe found (does OpenGL draw with the processor?), kept per display in the
// user's cache folder: the probe makes a hidden window and a GL context, which costs tens of
// milliseconds of every start (most of it where OpenGL is software, as under Xvfb). The first
// start on a display probes and writes the answer; later starts read it.
//
// The cache is a text file of lines "KEY software" or "KEY hardware"; the key names the video
// driver, the display and whether Mesa is told to draw in software (LIBGL_ALWAYS_SOFTWARE).
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The answer the cache text holds for key, if any.
std::optional<bool> FindProbeAnswer(std::string_view cacheText, std::string_view key);
// The cache text with key's answer set (other keys kept, in order).
std::string WithProbeAnswer(std::string_view cacheText, std::string_view key, bool software);

// $XDG_CACHE_HOME/nebrix/opengl.txt, else ~/.cache/nebrix/opengl.txt; empty with neither.
std::filesystem::path ProbeCacheFile();
// The key of this display: "driver display software-flag".
std::string ProbeCacheKey(std::string_view videoDriver);

// The cached answer for key, or the probe's, which is then kept. The probe runs only when the
// cache has no answer.
bool CachedProbe(const std::filesystem::path& cache, const std::string& key, bool (*probe)());

}  // namespace platform
