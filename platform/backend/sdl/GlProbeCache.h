// What the OpenGL probe found (does OpenGL draw with the processor?), kept per display in the
// user's cache folder: the probe makes a hidden window and a GL context, which costs tens of
// milliseconds (most where OpenGL is software: about 85 under Xvfb). A start never probes
// before its first frame: on a display the cache has no answer for, the window shows through
// its own pixels (right wherever OpenGL is software, and good enough elsewhere) and, once the
// first frame is shown, the probe program answers in the background for the next start
// (GlProbe.h); later starts read the answer.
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

// The cached answer for key, if the cache has one (never probes).
std::optional<bool> CachedAnswer(const std::filesystem::path& cache, const std::string& key);
// The cached answer for key, or the probe's, which is then kept. The probe runs only when the
// cache has no answer.
bool CachedProbe(const std::filesystem::path& cache, const std::string& key, bool (*probe)());

// How the display shows its frame (SdlView.h): through a renderer's texture, or the window's
// own pixels; and whether the probe is to answer after the first frame.
enum class ViewKind { kTexture, kSurface };
struct ViewChoice {
  ViewKind kind;
  bool probeAfterFirstFrame;
  friend bool operator==(const ViewChoice&, const ViewChoice&) = default;
};
// From NEBRIX_RENDERER ("texture" or "surface" choose; anything else leaves it to the probe's
// answer) and the cache's answer for the display (software OpenGL: the surface; none yet: the
// surface, and the probe after the first frame).
ViewChoice ChooseView(std::string_view renderer, std::optional<bool> cachedSoftware);

}  // namespace platform
