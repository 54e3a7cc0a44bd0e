// The sample robot (Data/Models/robot.r3d, made by modeltool from data/Models/robot.txt) drawn
// by the lit road into the test scene: its six models hung from their parents by name, placed
// on the floor in front of a viewer and lit from above and behind it.
#pragma once
#include "engine3d/maths/RMatrix.h"
#include "engine3d/models/RModel.h"
#include "engine3d/models/RModelAction.h"
#include "engine3d/models/RNamedObjList.h"
#include "engine3d/walk/S3DView.h"
#include "platform/base/WinTypes.h"

class RR3DStream;
class RScene;

namespace e3ddemo {

class SampleRobot {
 public:
  static constexpr const char* kFile = "D:\\Data\\Models\\robot.r3d";

  // Reads the robot's models, materials and action; false for a bad file (nothing is kept).
  bool Load(RR3DStream& in);
  // The model the others hang from, or null before a load.
  RModel* GetChassis() const { return chassis_; }

  // On the floor 40 units ahead of the viewer, turned 20 degrees from facing it.
  static RMatrix PlacementFor(const S3DView& view);
  // The robot at the placement into a scene whose depth buffer is on and was cleared (the test
  // scene's Render clears it), lit from above and behind the viewer with ambient 0.25.
  void Draw(RScene& scene, const RMatrix& placement, const S3DView& view) const;

  // An index of the ramps the robot's materials use in the sample palette: greys 232..239,
  // blue 160..167, orange 40..47, yellow 64..71.
  static bool IsRobotColour(BYTE index);

 private:
  RModelList models_;
  RTextureList textures_;
  RMaterialList materials_;
  RModelActionList actions_;
  RModel* chassis_ = nullptr;
};

}  // namespace e3ddemo
