// The OpenGL probe's cache: the probe keeps its answer per display, later starts read it;
// other displays' answers are kept; a cache that is not a small regular file is neither
// trusted nor written over. A start chooses its view from the cache alone: a display without
// an answer shows through the window's own pixels and is probed after the first frame.
#include "platform/backend/sdl/GlProbeCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

int g_probes = 0;
bool SoftwareProbe() {
  ++g_probes;
  return true;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(GlProbeCache, AnswersAreFoundReplacedAndKeptPerKey) {
  const std::string text = "x11::0:- hardware\ngarbage\nx11::1:- software\n";
  EXPECT_EQ(platform::FindProbeAnswer(text, "x11::0:-"), false);
  EXPECT_EQ(platform::FindProbeAnswer(text, "x11::1:-"), true);
  EXPECT_EQ(platform::FindProbeAnswer(text, "wayland:w:-"), std::nullopt);
  EXPECT_EQ(platform::WithProbeAnswer(text, "x11::0:-", true), "x11::1:- software\nx11::0:- software\n");
}

TEST(GlProbeCache, TheProbeRunsOncePerDisplay) {
  char tmpl[] = "/tmp/nebrix-glcache-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path cache = fs::path(tmpl) / "nebrix" / "opengl.txt";
  g_probes = 0;
  EXPECT_TRUE(platform::CachedProbe(cache, "x11::0:-", &SoftwareProbe));
  EXPECT_TRUE(platform::CachedProbe(cache, "x11::0:-", &SoftwareProbe));
  EXPECT_EQ(g_probes, 1);
  EXPECT_EQ(Read(cache), "x11::0:- software\n");
  EXPECT_TRUE(platform::CachedProbe(cache, "x11::1:-", &SoftwareProbe));
  EXPECT_EQ(g_probes, 2);

  // A folder in the cache file's place: probed every time, left as it is.
  fs::remove(cache);
  fs::create_directories(cache);
  EXPECT_TRUE(platform::CachedProbe(cache, "x11::0:-", &SoftwareProbe));
  EXPECT_EQ(g_probes, 3);
  EXPECT_TRUE(fs::is_directory(cache));
  fs::remove_all(tmpl);
}

TEST(GlProbeCache, TheKeyNamesDriverDisplayAndTheSoftwareFlag) {
  setenv("DISPLAY", ":7", 1);
  unsetenv("WAYLAND_DISPLAY");
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  EXPECT_EQ(platform::ProbeCacheKey("x11"), "x11::7:1");
  unsetenv("LIBGL_ALWAYS_SOFTWARE");
  EXPECT_EQ(platform::ProbeCacheKey("x11"), "x11::7:-");
  setenv("XDG_CACHE_HOME", "/somewhere", 1);
  EXPECT_EQ(platform::ProbeCacheFile(), fs::path("/somewhere/nebrix/opengl.txt"));
  unsetenv("XDG_CACHE_HOME");
}

TEST(GlProbeCache, AStartReadsTheAnswerWithoutProbing) {
  char tmpl[] = "/tmp/nebrix-glcache-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path cache = fs::path(tmpl) / "nebrix" / "opengl.txt";
  EXPECT_EQ(platform::CachedAnswer(cache, "x11::0:-"), std::nullopt) << "no cache yet";
  g_probes = 0;
  EXPECT_TRUE(platform::CachedProbe(cache, "x11::0:-", &SoftwareProbe));
  EXPECT_EQ(platform::CachedAnswer(cache, "x11::0:-"), true);
  EXPECT_EQ(platform::CachedAnswer(cache, "x11::9:-"), std::nullopt) << "another display";
  EXPECT_EQ(g_probes, 1);
  fs::remove_all(tmpl);
}

TEST(GlProbeCache, TheViewComesFromTheRendererSettingOrTheCachedAnswer) {
  using platform::ViewChoice;
  using platform::ViewKind;
  struct Case {
    const char* renderer;
    std::optional<bool> software;
    ViewChoice expected;
  } cases[] = {
      {"surface", std::nullopt, {ViewKind::kSurface, false}},
      {"texture", std::nullopt, {ViewKind::kTexture, false}},
      {"texture", true, {ViewKind::kTexture, false}},
      {"", true, {ViewKind::kSurface, false}},
      {"", false, {ViewKind::kTexture, false}},
      {"", std::nullopt, {ViewKind::kSurface, true}},  // never seen: no probe before the first frame
      {"other", std::nullopt, {ViewKind::kSurface, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::ChooseView(c.renderer, c.software), c.expected)
        << "NEBRIX_RENDERER=" << c.renderer << " cached " << (c.software ? (*c.software ? "software" : "hardware") : "none");
  }
}

}  // namespace
