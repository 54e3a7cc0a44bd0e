/*
 * Loads the robot's models, hangs them from the parents they name and draws them through the one
 * called Chassis. Until Load succeeds, Draw does nothing. The view given to PlacementFor should
 * also go to Draw, which sets the light from it.
 */
#include "engine3d/demokit/SampleRobot.h"

#include "engine3d/maths/RFixedMath.h"
#include "engine3d/models/RR3DFormat.h"
#include "engine3d/scene/RScene.h"
#include "engine3d/textures/RTextureFactory.h"

namespace e3ddemo {

namespace {

constexpr LONG kAhead = 40 << 16;
constexpr LONG kWheelHeight = 9 << 16;  // the wheels' lowest point lies 9 below the model's origin
constexpr LONG kTurn = 20 << 16;

// The viewer's heading applied to a point of its own frame (z ahead, x right, y up).
RPoint3 FromViewer(const S3DView& view, RPoint3 p) {
  RMatrix turn;
  MatrixRotateY(turn, view.heading);
  MatrixTransformPoints(turn, &p, &p, 1);
  return p;
}

}  // namespace

bool SampleRobot::Load(RR3DStream& in) {
  models_.DeleteAll();
  // The list just emptied held the old chassis, so the pointer is cleared before any early return.
  chassis_ = nullptr;
  r3d::ReadOptions options;
  options.loadTexture = ResourceTextureLoader();
  if (ReadR3D(in, &models_, textures_, &materials_, &actions_, false, &options) != 1) return false;
  // Parents are looked up once the whole file is read, so a child may come before its parent; an
  // unknown name leaves the model unattached.
  for (RModel* m = models_.GetFirst(); m != nullptr; m = RModelList::Next(m))
    if (m->GetParentName()[0] != 0)
      if (RModel* parent = models_.FindByName(m->GetParentName())) parent->AddChild(*m);
  chassis_ = models_.FindByName("Chassis");
  return chassis_ != nullptr;
}

RMatrix SampleRobot::PlacementFor(const S3DView& view) {
  const RPoint3 ahead = FromViewer(view, {0, 0, kAhead});
  RMatrix m;
  // With heading 0 and the viewer at z -150, the robot stands at z -110.
  MatrixRotateY(m, view.heading + kTurn);
  MatrixTranslate(m, {view.x + ahead.x, kWheelHeight, view.z + ahead.z});
  return m;
}

void SampleRobot::Draw(RScene& scene, const RMatrix& placement, const S3DView& view) const {
  if (chassis_ == nullptr) return;
  chassis_->SetTransform(placement);
  const RPoint3 behind = FromViewer(view, {-40 << 16, 80 << 16, -100 << 16});
  scene.SetLight({view.x + behind.x, view.y + behind.y, view.z + behind.z}, 0x4000);
  scene.DrawModelLit(*chassis_, nullptr);
}

bool SampleRobot::IsRobotColour(BYTE i) {
  return (i >= 232 && i <= 239) || (i >= 160 && i <= 167) || (i >= 40 && i <= 47) || (i >= 64 && i <= 71);
}

}  // namespace e3ddemo
