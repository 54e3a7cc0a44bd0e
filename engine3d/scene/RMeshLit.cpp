// The lit road and the hit test. The lit road draws a mesh's flat polygon list with the depth
// buffer, each polygon lit from the light point (flat) or each vertex (smooth), in list order;
// one-sided polygons show when their vertices run clockwise on the screen, the opposite of the
// BSP road. The hit test finds the first polygon of the tree (or list) under a screen point.
#include "engine3d/maths/RCamera.h"
#include "engine3d/maths/RFixedMath.h"
#include "engine3d/maths/RVector.h"
#include "engine3d/models/RMaterial.h"
#include "engine3d/models/RMesh.h"
#include "engine3d/models/RTexture.h"
#include "engine3d/raster/RLitFillers.h"
#include "engine3d/raster/RPolygonFillers.h"
#include "engine3d/raster/RProjection.h"
#include "engine3d/raster/RRasterBuffer.h"
#include "engine3d/scene/RDirtyRectList.h"
#include "engine3d/scene/RFacingQuad.h"
#include "engine3d/scene/RFrustumClip.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Meshes this big are never hit (picking is for small models).
constexpr int kMaxHitVertices = 250;

RPoint3 Position(const RScreenVertex& v) { return {v.x, v.y, v.z}; }

void BoxCorners(const RPoint3& lo, const RPoint3& hi, RPoint3* c) {
  for (int i = 0; i < 8; ++i) c[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
}

bool IsTwoSided(const RMaterial* m) { return m != nullptr && m->IsTwoSided(); }

}  // namespace

// What both roads of this file share: the world matrix, the camera-space vertices in the chunk
// stack and the box test.
class RMeshLitDrawer {
 public:
  RMeshLitDrawer(RMesh& mesh, RRasterBuffer& buffer, const RCamera& camera)
      : mesh_(mesh), buffer_(buffer), camera_(camera) {}
  ~RMeshLitDrawer() {
    if (vertices_ != nullptr) buffer_.GetChunkStack().Release(false);
  }
  RMeshLitDrawer(const RMeshLitDrawer&) = delete;
  RMeshLitDrawer& operator=(const RMeshLitDrawer&) = delete;

  RMatrix World(const RMatrix* parent) const {
    if (parent == nullptr) return mesh_.transform_;
    if (mesh_.transform_.IsFlaggedIdentity()) return *parent;
    RMatrix world;
    MatrixMultiply(world, mesh_.transform_, *parent);
    return world;
  }

  // Camera-space vertices and the box test: 0 invisible, 1 clip, 2 inside; the screen box of
  // the bounds in box.
  int Transform(const RMatrix& world, XRect& box) {
    mesh_.RefreshGeometry();
    RMatrix combined;
    MatrixMultiply(combined, world, camera_.view);
    vertices_ = static_cast<RScreenVertex*>(buffer_.GetChunkStack().Alloc(std::size_t(mesh_.vertexCount_) * sizeof(RScreenVertex)));
    MatrixTransformVertices(combined, vertices_, mesh_.GetVertices(), mesh_.GetTexCoords(), mesh_.vertexCount_);
    RPoint3 corners[8];
    BoxCorners(mesh_.minimum_, mesh_.maximum_, corners);
    MatrixTransformPoints(combined, corners, corners, 8);
    const int result = ClampToViewPyramid(corners, 8);
    if (result != 0) ProjectedBounds(box, corners, 8);
    return result;
  }

  bool HasGeometry() const { return mesh_.vertexCount_ > 0 && mesh_.first_ != nullptr; }

  // The mesh itself (not its children); answers its world matrix, or nothing when it cannot be
  // inverted (then neither it nor its children are drawn).
  bool DrawLit(const RMatrix* parent, const RDirtyRectList* dirty, RMatrix& world) {
    mesh_.lastDrawn_ = XRect();
    RRasterRegisters& reg = CurrentRaster();
    const int shading = buffer_.GetShadingMode();
    const bool textures = (shading & 1) != 0, smooth = (shading & 2) != 0;
    world = World(parent);
    if (parent == nullptr) {
      buffer_.MakeCurrent();
      reg.camera = &camera_;
    }
    if (!HasGeometry()) return true;
    XRect box;
    const int inside = Transform(world, box);
    if (inside == 0) return true;
    reg.clipping = inside == 1;
    mesh_.lastDrawn_ = box;
    if (dirty != nullptr && !dirty->Intersects(box)) return true;
    RMatrix inverse = world;
    if (!MatrixInvert(inverse)) return false;
    RPoint3 light = reg.light;
    MatrixTransformPoints(inverse, &light, &light, 1);
    NormalizeVector(light);
    if (smooth) LightVertices(light);
    RPoint3 eye = camera_.eye;
    MatrixTransformPoints(inverse, &eye, &eye, 1);
    for (RPolygon* p = mesh_.first_; p != nullptr; p = p->child[0]) DrawPolygon(*p, light, eye, textures, smooth);
    return true;
  }

  // The first polygon of the tree (or list) under the point, or -1.
  LONG HitTest(LONG x, LONG y, const RMatrix& world) {
    if (!HasGeometry()) return -1;
    XRect box;
    const int inside = Transform(world, box);
    if (inside == 0) return -1;
    CurrentRaster().clipping = inside == 1;
    std::vector<RPolygon*> stack{mesh_.first_};
    while (!stack.empty()) {
      RPolygon* node = stack.back();
      stack.pop_back();
      if (node == nullptr) continue;
      if (mesh_.IndicesValid(*node)) {
        RPlane plane;
        PlaneFromPoints(plane, Position(vertices_[node->indices[0]]), Position(vertices_[node->indices[1]]),
                        Position(vertices_[node->indices[2]]));
        if ((plane.d < 0 || IsTwoSided(node->material)) && PolygonHit(*node, x, y)) return node->id;
      }
      // Child 0's subtree first, then child 1's.
      stack.push_back(node->child[1]);
      stack.push_back(node->child[0]);
    }
    return -1;
  }

 private:
  void LightVertices(const RPoint3& light) {
    if (!mesh_.HasVertexNormals()) mesh_.ComputeVertexNormals();
    const std::vector<RPoint3>& normals = mesh_.GetVertexNormals();
    for (int i = 0; i < mesh_.vertexCount_ && std::size_t(i) < normals.size(); ++i)
      vertices_[i].spare = LightIntensity(normals[std::size_t(i)], light, false);
  }

  void DrawPolygon(RPolygon& p, const RPoint3& light, const RPoint3& eye, bool textures, bool smooth) {
    RMaterial* material = p.material;
    if (material != nullptr && material->GetLevel() >= RMaterial::kLevelInvisible) return;
    if (!mesh_.IndicesValid(p)) return;
    const RPlane* plane = mesh_.GetPlane(p.id);
    if (plane == nullptr) return;
    const RPoint3 normal{plane->nx, plane->ny, plane->nz};
    if (!IsTwoSided(material) && std::int64_t(DotProduct(normal, eye)) + plane->d < 0) return;
    RScreenVertex shape[kMaxClippedVertices];
    int count = p.count;
    if (CurrentRaster().clipping) {
      RScreenVertex corners[RPolygon::kMaxVertices];
      for (int i = 0; i < p.count; ++i) corners[i] = vertices_[p.indices[i]];
      count = ClipPolygonToFrustum(corners, p.count, shape);
      if (count < 3) return;
    } else {
      for (int i = 0; i < count; ++i) shape[i] = vertices_[p.indices[i]];
    }
    const bool smoothHere = smooth && material != nullptr && material->IsSmooth();
    if (!smoothHere) p.intensity = LightIntensity(normal, light, true);
    RTexture* texture = material != nullptr ? material->GetTexture() : nullptr;
    XLocker lock(texture);
    const int kind = (texture != nullptr && textures ? kLitTextured : 0) | (smoothHere ? kLitSmooth : 0);
    ProjectVertices(shape, count, (kind & kLitTextured) != 0, true);
    MakeMaterialCurrent(material);
    FillLitPolygon(kind, shape, count, p.intensity);
  }

  bool PolygonHit(const RPolygon& p, LONG x, LONG y) {
    const RMaterial* material = p.material;
    const int mode = material != nullptr ? material->GetMode() : 0;
    if (mode == int(RMaterialMode::kSprite)) return false;
    const bool quad = mode == int(RMaterialMode::kBillboard) && p.count == 4;
    RScreenVertex corners[RPolygon::kMaxVertices];
    if (quad) {
      BuildFacingQuad(p, mesh_.GetVertices(), vertices_, camera_, corners);
    } else {
      for (int i = 0; i < p.count; ++i) corners[i] = vertices_[p.indices[i]];
    }
    RScreenVertex shape[kMaxClippedVertices];
    int count = p.count;
    if (CurrentRaster().clipping || mode == int(RMaterialMode::kBillboard)) {
      count = ClipPolygonToFrustum(corners, p.count, shape);
      if (count < 3) return false;
    } else {
      std::copy(corners, corners + count, shape);
    }
    ProjectVertices(shape, count, false, false);
    for (int i = 0; i < count; ++i) shape[i].x >>= 16, shape[i].y >>= 16;
    if (!Crosses(shape, count, x, y)) return false;
    RTexture* texture = material != nullptr ? material->GetTexture() : nullptr;
    if (mode != int(RMaterialMode::kBillboard) || texture == nullptr || count != 4) return true;
    return TexelUnder(shape, *texture, x, y);
  }

  // An odd number of edges crossing the row to the left of the point.
  static bool Crosses(const RScreenVertex* v, int n, LONG x, LONG y) {
    int crossings = 0;
    for (int i = 0; i < n; ++i) {
      const RScreenVertex& a = v[i];
      const RScreenVertex& b = v[(i + 1) % n];
      if ((a.y < y) == (b.y < y)) continue;  // both on one side (horizontal edges too)
      const bool aLeft = a.x < x, bLeft = b.x < x;
      if (aLeft && bLeft) {
        ++crossings;
      } else if (aLeft != bLeft) {
        const double at = double(a.x) + double(y - a.y) * double(b.x - a.x) / double(b.y - a.y);
        if (at < double(x) || at - double(x) < 0.0001) ++crossings;
      }
    }
    return (crossings & 1) != 0;
  }

  // A facing quad with a texture is hit only where its texel is not 0.
  static bool TexelUnder(const RScreenVertex* v, RTexture& texture, LONG x, LONG y) {
    int c = 0;
    auto square = [](const RScreenVertex& p) { return double(p.x) * p.x + double(p.y) * p.y; };
    for (int i = 1; i < 4; ++i)
      if (square(v[i]) < square(v[c])) c = i;
    const RScreenVertex& corner = v[c];
    const RScreenVertex& prev = v[(c + 3) % 4];
    const RScreenVertex& next = v[(c + 1) % 4];
    if (prev.x == corner.x || next.y == corner.y) return false;
    const double u = corner.u + double(x - corner.x) * double(prev.u - corner.u) / double(prev.x - corner.x);
    const double t = corner.v + double(y - corner.y) * double(next.v - corner.v) / double(next.y - corner.y);
    XLocker lock(texture);
    const LONG w = texture.GetWidth(), h = texture.GetHeight();
    const BYTE* pixels = texture.GetPixels();
    if (pixels == nullptr || w <= 0 || h <= 0) return false;
    const std::int64_t column = std::int64_t(double(w - 1) * u) >> 16;
    const std::int64_t row = std::int64_t(double(h - 1) * t) >> 16;
    if (column < 0 || column >= w || row < 0 || row >= h) return false;
    return pixels[texture.GetRowTable()[std::size_t(row)] + column] != 0;
  }

  RMesh& mesh_;
  RRasterBuffer& buffer_;
  const RCamera& camera_;
  RScreenVertex* vertices_ = nullptr;
};

void RMesh::DrawLit(RRasterBuffer& buffer, const RCamera& camera, const RMatrix* parent, const RDirtyRectList* dirty) {
  RMatrix world;
  {
    RMeshLitDrawer drawer(*this, buffer, camera);
    if (!drawer.DrawLit(parent, dirty, world)) return;
  }
  for (RMesh* child : children_) child->DrawLit(buffer, camera, &world, dirty);
}

LONG RMesh::HitTest(LONG x, LONG y, RRasterBuffer& buffer, const RCamera& camera, const RMatrix* parent) {
  if (vertexCount_ >= kMaxHitVertices) return -1;
  // The projection uses the raster buffer made current last; before any, this one.
  if (CurrentRaster().buffer == nullptr) buffer.MakeCurrent();
  RMatrix world;
  {
    RMeshLitDrawer tester(*this, buffer, camera);
    world = tester.World(parent);
    const LONG hit = tester.HitTest(x, y, world);
    if (hit >= 0) return hit;
  }
  for (RMesh* child : children_) {
    const LONG hit = child->HitTest(x, y, buffer, camera, &world);
    if (hit >= 0) return hit;
  }
  return -1;
}
