// How long a start took: when NEBRIX_FIRST_FRAME names a file, the first frame a display
// presents in the run appends one line to it (scripts/startup-time.sh reads it):
//
//   first-frame realtime_us=1718000000123456 cpu_us=31250 libraries=52
//
// realtime_us is the wall clock (CLOCK_REALTIME, microseconds) just after the frame was
// presented, which a launcher compares with its own time at the start; cpu_us the processor
// time of the whole process so far; libraries the shared libraries loaded by then.
#pragma once
namespace platform {

// Called when the first frame of the run has been presented (later calls write nothing).
void NoteFirstFramePresented();

}  // namespace platform
