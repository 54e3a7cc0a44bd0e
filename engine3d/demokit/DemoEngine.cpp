// The 3-D engine's services in a demo below the engine (framework/demokit/DemoEngine.h): the
// program's own textured fill and FLIC animation, so that the demo's dialogs warp as the
// product's do.
#include "framework/demokit/DemoEngine.h"

#include "engine3d/REngine3DServices.h"

namespace demokit {

void InstallDemoEngine() { InstallEngine3DServices(); }

void RemoveDemoEngine() { RemoveEngine3DServices(); }

}  // namespace demokit
