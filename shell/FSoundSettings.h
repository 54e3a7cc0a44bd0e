// What the shell sets in the sound and movie layer at start-up: the wave-out volume, reverse
// stereo, the movie folder and whether DirectSound may be chosen. The sound subsystem lies
// below the shell; the program installs its implementation of these calls (SetSoundSettings)
// before the application object is made. Without one, the program is silent: the volume reads
// as 100 per cent and the other calls are only remembered (LastSoundSettings, for tests).
#pragma once
#include "framework/core/XPath.h"
#include "platform/base/WinTypes.h"

class FSoundSettings {
 public:
  virtual ~FSoundSettings() = default;
  // The system wave-out volume, per cent.
  virtual int GetMasterVolume() = 0;
  virtual void SetMasterVolume(int percent) = 0;
  virtual void SetReverseStereo(bool on) = 0;
  // The folder that holds the video clips ("%d.avi").
  virtual void SetMovieFolder(const XFolderPath& folder) = 0;
  // The device choice may pick DirectSound only while this is set.
  virtual void SetDirectSoundAllowed(bool allowed) = 0;
};

// The installed settings (never null: the silent ones without an installation).
FSoundSettings& GetSoundSettings();
// Null restores the silent ones. The caller keeps ownership.
void SetSoundSettings(FSoundSettings* settings);

// What the silent settings were last given.
struct FSilentSoundState {
  int volume = 100;
  bool reverseStereo = false;
  XFolderPath movieFolder;
  bool directSoundAllowed = true;
};
const FSilentSoundState& LastSoundSettings();
void ResetSilentSoundSettings();
