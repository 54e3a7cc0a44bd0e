/*
 * Keeps a plain pointer to the installed sound settings and falls back to one silent in-memory
 * object while that pointer is null. The choice is made at each GetSoundSettings call, so a
 * reference kept by a caller does not follow a later SetSoundSettings.
 */
#include "shell/FSoundSettings.h"

namespace {

class FSilentSoundSettings : public FSoundSettings {
 public:
  int GetMasterVolume() override { return state.volume; }
  void SetMasterVolume(int percent) override { state.volume = percent; }
  void SetReverseStereo(bool on) override { state.reverseStereo = on; }
  void SetMovieFolder(const XFolderPath& folder) override { state.movieFolder = folder; }
  void SetDirectSoundAllowed(bool allowed) override { state.directSoundAllowed = allowed; }
  FSilentSoundState state;
};

FSilentSoundSettings& Silent() {
  static FSilentSoundSettings silent;
  return silent;
}

FSoundSettings* g_installed = nullptr;

}  // namespace

FSoundSettings& GetSoundSettings() { return g_installed ? *g_installed : Silent(); }
void SetSoundSettings(FSoundSettings* settings) { g_installed = settings; }
// Reads the silent object even while others are installed, so it does not show what those were
// given.
const FSilentSoundState& LastSoundSettings() { return Silent().state; }
void ResetSilentSoundSettings() { Silent().state = FSilentSoundState{}; }
