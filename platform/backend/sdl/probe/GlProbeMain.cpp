// nebrix_glprobe: answers the OpenGL probe for the display of its environment and keeps the
// answer in the cache (GlProbeCache.h), for the next start of a program on that display. The
// SDL display starts it in the background after its first frame, at the lowest priority
// (SCHED_IDLE), so that it only takes a processor the program leaves idle.
#include "platform/backend/sdl/GlProbe.h"
#include "platform/backend/sdl/GlProbeCache.h"

#include <SDL.h>

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  const char* driver = SDL_GetCurrentVideoDriver();
  platform::CachedProbe(platform::ProbeCacheFile(), platform::ProbeCacheKey(driver ? driver : ""),
                        &platform::OpenGlIsSoftware);
  SDL_Quit();
  return 0;
}
