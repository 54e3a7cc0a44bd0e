/*
 * Loads the decoder library with dlopen and hands out its entry function. The calls share one
 * LoadState, whose stage moves from Idle through Loading to Ready or Failed under its mutex. The
 * load itself runs outside the mutex, on the thread Prepare starts or on that of the first
 * OpenClip, and other openers wait until the stage leaves Loading. A failure is kept, so later
 * opens throw the same reason without another try.
 */
#include "platform/media/ClipDecoderLibrary.h"

#include "platform/base/HelperFile.h"
#include "platform/media/AviClip.h"
#include "platform/media/Mci.h"

#include <dlfcn.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

#ifndef NEBRIX_CLIP_LIBRARY
#define NEBRIX_CLIP_LIBRARY ""
#endif

namespace platform::media {
namespace {

constexpr const char* kLibraryName = "libnebrix_clips.so";

struct LoadState {
  enum class Stage { Idle, Loading, Ready, Failed };
  std::mutex mutex;
  std::condition_variable finished;
  Stage stage = Stage::Idle;
  std::string file;  // tests' choice; empty: the usual places
  OpenClipFunction open = nullptr;
  std::string reason;
  bool told = false;
};

// Never destroyed: a load may still be running on its thread when the program ends.
LoadState& State() {
  static auto* state = new LoadState;
  return *state;
}

// Loads the library (the slow part: FFmpeg's libraries and theirs) and records the outcome.
void Load(LoadState& s, const std::string& chosen) {
  const std::string file = chosen.empty() ? HelperFile(kLibraryName, NEBRIX_CLIP_LIBRARY) : chosen;
  OpenClipFunction open = nullptr;
  std::string reason;
  // RTLD_NOW makes an unresolved function fail here, where a reason can be recorded, and not at
  // its first call. The handle is never closed, so the entry stays valid.
  if (void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    open = reinterpret_cast<OpenClipFunction>(dlsym(handle, kOpenClipSymbol));
    if (!open) reason = file + " has no entry " + kOpenClipSymbol + " (a library of another build)";
  } else {
    const char* why = dlerror();
    reason = why ? why : file + " cannot be loaded";
  }
  // Locking only after the slow work keeps Prepare and Loaded from blocking for the length of a
  // load.
  std::lock_guard lock(s.mutex);
  s.open = open;
  s.reason = reason;
  s.stage = open ? LoadState::Stage::Ready : LoadState::Stage::Failed;
  s.finished.notify_all();
}

}  // namespace

void ClipDecoderLibrary::Prepare() {
  LoadState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.stage != LoadState::Stage::Idle) return;
  try {
    // The thread may finish at once, but it cannot record its outcome until this lock is released,
    // so setting Loading afterwards never overwrites Ready or Failed. If no thread starts, the
    // stage stays Idle.
    std::thread([&s, file = s.file] { Load(s, file); }).detach();
    s.stage = LoadState::Stage::Loading;
  } catch (const std::system_error&) {
    // No thread to be had: the first clip loads the library itself.
  }
}

OpenClipFunction ClipDecoderLibrary::OpenClip() {
  LoadState& s = State();
  std::unique_lock lock(s.mutex);
  if (s.stage == LoadState::Stage::Idle) {
    // Set before the mutex is released, so that a second caller waits below and does not load as
    // well.
    s.stage = LoadState::Stage::Loading;
    const std::string file = s.file;
    lock.unlock();
    Load(s, file);
    lock.lock();
  }
  s.finished.wait(lock, [&] { return s.stage != LoadState::Stage::Loading; });
  if (s.open) return s.open;
  if (!s.told) {
    s.told = true;
    std::fprintf(stderr, "Video clips cannot play: the clip decoder library cannot be loaded (%s); "
                 "it needs FFmpeg's libavformat, libavcodec, libavutil and libswresample.\n", s.reason.c_str());
  }
  throw ClipError(MCIERR_DEVICE_NOT_INSTALLED, "the clip decoder library cannot be loaded: " + s.reason);
}

bool ClipDecoderLibrary::Loaded() {
  LoadState& s = State();
  std::lock_guard lock(s.mutex);
  return s.stage == LoadState::Stage::Ready;
}

void ClipDecoderLibrary::UseFileForTests(const std::string& path) {
  LoadState& s = State();
  std::unique_lock lock(s.mutex);
  // Without this wait a load under way would write its outcome over the state reset below.
  s.finished.wait(lock, [&] { return s.stage != LoadState::Stage::Loading; });
  s.file = path;
  s.stage = LoadState::Stage::Idle;
  s.open = nullptr;
  s.reason.clear();
  s.told = false;
}

}  // namespace platform::media
