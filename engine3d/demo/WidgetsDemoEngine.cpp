// The 3-D engine's services in the widgets demo (widgets/demo/DemoEngine.h): the program's own
// textured fill and FLIC animation, so that the demo's dialogs warp as the product's do.
#include "engine3d/REngine3DServices.h"
#include "widgets/demo/DemoEngine.h"

namespace widgetsdemo {

void InstallDemoEngine() { InstallEngine3DServices(); }

void RemoveDemoEngine() { RemoveEngine3DServices(); }

}  // namespace widgetsdemo
