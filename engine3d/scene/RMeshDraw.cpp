// The painter's road: a mesh transformed into camera space, tested against the view pyramid as
// a box, its BSP tree walked back to front (a flat list walks as a tree of child 0 links), each
// polygon clipped when the box crosses the pyramid, projected and filled.
#include "engine3d/maths/RCamera.h"
#include "engine3d/maths/RFixedMath.h"
#include "engine3d/maths/RVector.h"
#include "engine3d/models/RMaterial.h"
#include "engine3d/models/RMesh.h"
#include "engine3d/models/RRendererTables.h"
#include "engine3d/models/RTexture.h"
#include "engine3d/raster/RPolygonFillers.h"
#include "engine3d/raster/RProjection.h"
#include "engine3d/raster/RRasterBuffer.h"
#include "engine3d/scene/RDirtyRectList.h"
#include "engine3d/scene/RFacingQuad.h"
#include "engine3d/scene/RFrustumClip.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// A plane component this small (1/655) counts as none when the filler is chosen.
constexpr LONG kFlatComponent = 100;

RPoint3 Position(const RScreenVertex& v) { return {v.x, v.y, v.z}; }

LONG Mean(LONG a, LONG b) { return LONG((std::int64_t(a) + b) / 2); }

bool InsidePyramid(const RScreenVertex& v) { return !(v.x > v.z || v.x < -v.z || v.y > v.z || v.y < -v.z); }

}  // namespace

class RMeshDrawer {
 public:
  RMeshDrawer(RMesh& mesh, RRasterBuffer& buffer, const RCamera& camera)
      : mesh_(mesh), buffer_(buffer), camera_(camera) {}

  // The mesh itself (not its children); answers its world matrix.
  RMatrix Draw(const RMatrix* parent, const RDirtyRectList* dirty) {
    mesh_.lastDrawn_ = XRect();
    RRasterRegisters& reg = CurrentRaster();
    if (parent == nullptr) {
      buffer_.MakeCurrent();
      reg.camera = &camera_;
    }
    RMatrix world = mesh_.transform_;
    if (parent != nullptr) {
      if (mesh_.transform_.IsFlaggedIdentity()) {
        world = *parent;
      } else {
        MatrixMultiply(world, mesh_.transform_, *parent);
      }
    }
    if (mesh_.vertexCount_ > 0 && mesh_.first_ != nullptr) {
      mesh_.RefreshGeometry();
      RMatrix combined;
      MatrixMultiply(combined, world, camera_.view);
      RChunkStack& chunks = buffer_.GetChunkStack();
      vertices_ = static_cast<RScreenVertex*>(chunks.Alloc(std::size_t(mesh_.vertexCount_) * sizeof(RScreenVertex)));
      MatrixTransformVertices(combined, vertices_, mesh_.GetVertices(), mesh_.GetTexCoords(), mesh_.vertexCount_);
      RPoint3 corners[8];
      BoxCorners(corners);
      MatrixTransformPoints(combined, corners, corners, 8);
      const int box = ClampToViewPyramid(corners, 8);
      if (box != 0) {
        reg.clipping = box == 1;
        ProjectedBounds(mesh_.lastDrawn_, corners, 8);
        if (dirty == nullptr || dirty->Intersects(mesh_.lastDrawn_)) Walk();
      }
      chunks.Release(false);
      vertices_ = nullptr;
    }
    return world;
  }

 private:
  void BoxCorners(RPoint3* c) const {
    const RPoint3& lo = mesh_.minimum_;
    const RPoint3& hi = mesh_.maximum_;
    for (int i = 0; i < 8; ++i) c[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
  }

  // Back to front: behind the eye's side first. An explicit stack, so that a long flat list
  // (a tree of child 0 links) walks in constant stack depth.
  void Walk() {
    std::vector<Step>& stack = Stack();
    stack.clear();
    stack.push_back({mesh_.first_, false, false, {}});
    while (!stack.empty()) {
      const Step step = stack.back();
      stack.pop_back();
      if (step.node == nullptr) continue;
      if (step.draw) {
        if (step.eyeBehind || (step.node->material != nullptr && step.node->material->IsTwoSided()))
          DrawPolygon(*step.node, step.plane);
        continue;
      }
      CallRenderCallback();
      RPlane plane{};
      const bool valid = mesh_.IndicesValid(*step.node);
      if (valid) {
        const RPolygon& p = *step.node;
        PlaneFromPoints(plane, Position(vertices_[p.indices[0]]), Position(vertices_[p.indices[1]]),
                        Position(vertices_[p.indices[2]]));
      }
      // The eye is at the origin: d < 0 puts it behind the plane.
      const bool behind = plane.d < 0;
      // Pushed in reverse: the far side is walked first, then the node, then the near side.
      RPolygon* farSide = behind ? step.node->child[1] : step.node->child[0];
      RPolygon* nearSide = behind ? step.node->child[0] : step.node->child[1];
      stack.push_back({nearSide, false, false, {}});
      if (valid) stack.push_back({step.node, true, behind, plane});
      stack.push_back({farSide, false, false, {}});
    }
  }

  void DrawSprite(const RPolygon& p, RTexture* texture) {
    if (texture == nullptr) return;
    const RScreenVertex& a = vertices_[p.indices[0]];
    const RScreenVertex& c = vertices_[p.indices[2]];
    RScreenVertex centre;
    centre.x = Mean(a.x, c.x), centre.y = Mean(a.y, c.y), centre.z = Mean(a.z, c.z);
    if (centre.z < kNearDepth || !InsidePyramid(centre)) return;
    ProjectVertices(&centre, 1, false, false);
    const LONG tw = texture->GetWidth(), th = texture->GetHeight();
    buffer_.DrawTexture(*texture, (centre.x >> 16) - tw / 2, (centre.y >> 16) - th / 2, 0, 0, tw & ~1, th & ~1);
  }

  void DrawPolygon(const RPolygon& p, RPlane plane) {
    RMaterial* material = p.material;
    if (material != nullptr && material->GetLevel() >= RMaterial::kLevelInvisible) return;
    RTexture* texture = material != nullptr ? material->GetTexture() : nullptr;
    XLocker lock(texture);
    const int mode = material != nullptr ? material->GetMode() : 0;
    const bool quad = p.count == 4 && mode != 0;
    if (quad && mode == int(RMaterialMode::kSprite)) {
      DrawSprite(p, texture);
      return;
    }
    RScreenVertex corners[RPolygon::kMaxVertices];
    const int n = p.count;
    if (quad) {
      BuildFacingQuad(p, mesh_.GetVertices(), vertices_, camera_, corners);
      plane = {0, 0, kFixed1, -kFixed1};
    } else {
      for (int i = 0; i < n; ++i) corners[i] = vertices_[p.indices[i]];
    }
    RScreenVertex shape[kMaxClippedVertices];
    int count = n;
    if (CurrentRaster().clipping || quad) {
      count = ClipPolygonToFrustum(corners, n, shape);
      if (count < 3) return;
    } else {
      std::copy(corners, corners + n, shape);
    }
    ProjectVertices(shape, count, true, false);
    MakeMaterialCurrent(material);
    FillPolygon(ChooseFiller(material, plane, quad), shape, count);
  }

  static RFillerKind ChooseFiller(const RMaterial* material, const RPlane& plane, bool quad) {
    if (material == nullptr || material->GetTexture() == nullptr) return RFillerKind::kFlat;
    if (quad || material->GetTiled() != 1) return RFillerKind::kSimple;
    const bool ny = std::abs(plane.ny) >= kFlatComponent, nx = std::abs(plane.nx) >= kFlatComponent;
    if (!ny) return RFillerKind::kColumn;
    return nx ? RFillerKind::kGeneral : RFillerKind::kRow;
  }

  struct Step {
    RPolygon* node;
    bool draw;  // false: enter the node; true: draw it with the plane found on entering
    bool eyeBehind;
    RPlane plane;
  };
  // The walk's stack, kept from mesh to mesh (the rasteriser is not reentrant).
  static std::vector<Step>& Stack() {
    static std::vector<Step> stack;
    return stack;
  }

  RMesh& mesh_;
  RRasterBuffer& buffer_;
  const RCamera& camera_;
  RScreenVertex* vertices_ = nullptr;
};

void RMesh::CollectDirtyRects(RDirtyRectList& list) const {
  if (!lastDrawn_.IsEmpty()) list.Add(lastDrawn_);
  for (const RMesh* child : children_) child->CollectDirtyRects(list);
}

void RMesh::Draw(RRasterBuffer& buffer, const RCamera& camera, const RMatrix* parent, const RDirtyRectList* dirty) {
  const RMatrix world = RMeshDrawer(*this, buffer, camera).Draw(parent, dirty);
  for (RMesh* child : children_) child->Draw(buffer, camera, &world, dirty);
}
