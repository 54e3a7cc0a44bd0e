// The 3-D engine's services (the dialog warp's textured fill and the dialog flic) for a demo of
// a subsystem below the engine, as the main program has them. The engine lies above such a demo:
// it asks for them through this header, which the engine's demo support (engine3d_demokit,
// engine3d/demokit/DemoEngine.cpp) defines; a demo that calls these links that library.
#pragma once

namespace demokit {

// Installs the engine's services for the framework and the widgets.
void InstallDemoEngine();
// Takes them away again.
void RemoveDemoEngine();

}  // namespace demokit
