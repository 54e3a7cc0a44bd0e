// The widgets demo's 3-D engine services (the dialog warp's textured fill and the dialog flic),
// as the main program has them. The engine lies above the widgets: the demo asks for it through
// this header, which engine3d/demo/WidgetsDemoEngine.cpp provides (compiled into the demo).
#pragma once

namespace widgetsdemo {

// Installs the engine's services for the framework and the widgets.
void InstallDemoEngine();
// Takes them away again.
void RemoveDemoEngine();

}  // namespace widgetsdemo
