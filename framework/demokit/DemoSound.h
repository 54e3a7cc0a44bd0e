// What a demo asks of the sound subsystem, which lies above the framework: to set the sound up
// as the program's shell does, to follow the application's activation, to be serviced from the
// idle handler, and to end. The sound's demo support (sound/demokit, the library
// sound_demokit, which a demo with sound links) provides them; the framework's own sound calls
// reach the sound subsystem through its services once StartDemoSound has installed them.
#pragma once
#include <string>

namespace demokit {

struct DemoSoundStart {
  std::string device;  // the class of the device that was started
  int messageId = 0;   // the message the program would show before going on silently (0: none)
};

// The program's wave format (1 channel, 22050 Hz, 8 bits), the device choice, the device made
// current, the services installed; the wave volume found is kept for StopDemoSound.
DemoSoundStart StartDemoSound();
// The application gained or lost the user.
void ActivateDemoSound(bool active);
// Services the device when its last service is older than the sound idle interval (165 ms).
void ServiceDemoSound();
// Closes the device and takes the services away; as the very last step the wave volume found
// at the start is put back.
void StopDemoSound();

}  // namespace demokit
