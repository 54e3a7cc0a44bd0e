// The OpenGL probe: whether OpenGL on this host draws with the processor (Mesa's llvmpipe,
// softpipe or swrast, as under Xvfb or in a virtual machine). Then a texture renderer costs far
// more than writing the window's own pixels, so the display does that instead. The answer is
// kept per display (GlProbeCache.h).
//
// The probe itself runs in a program of its own, nebrix_glprobe (probe/GlProbeMain.cpp), which
// the display starts in the background once its first frame is shown on a display the cache
// has no answer for: the probe's hidden window and GL context never delay a start, and nothing
// of them lives in the program.
#pragma once

namespace platform {

// Makes a hidden window and a GL context and asks for the renderer's name (SDL's video must be
// initialised).
bool OpenGlIsSoftware();

// Starts nebrix_glprobe for this display, quietly, at the lowest priority and without waiting
// for it; false when no thread could start it (the next start shows through the window's own
// pixels again and probes then).
bool StartGlProbe();

}  // namespace platform
