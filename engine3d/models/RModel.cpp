/*
 * Passes building, transform, query and tree calls on to the one mesh the model owns. The mesh may
 * be missing: queries then answer zero, null, false or a default matrix, and changes do nothing,
 * except that adding vertices makes an empty mesh first. Polygons therefore need SetMesh or
 * AddVertices before them.
 */
#include "engine3d/models/RModel.h"

#include "engine3d/maths/RVector.h"
#include "engine3d/models/RMaterial.h"

#include <algorithm>
#include <cstring>

void RModel::SetMesh(std::string_view name, const RPoint3* vertices, const RPoint2* texCoords, int count) {
  // The old mesh is destroyed before the new one copies its input, so the arrays must not be the
  // ones this model's own GetVertices and GetTexCoords answer.
  mesh_.reset();
  mesh_ = std::make_unique<RMesh>(vertices, texCoords, count);
  SetName(name);
}

int RModel::AddPolygon(RMaterial* material, const LONG* indices, int count) {
  return mesh_ ? mesh_->AddPolygon(material, 0, indices, count) : 0;
}

int RModel::AddVertices(const RPoint3* vertices, const RPoint2* texCoords, int n) {
  if (!mesh_) mesh_ = std::make_unique<RMesh>(nullptr, nullptr, 0);
  return mesh_->AddVertices(vertices, texCoords, n);
}

void RModel::SetTransform(const RMatrix& m) {
  if (mesh_) mesh_->SetTransform(m);
}

void RModel::GetTransform(RMatrix& m) const { m = mesh_ ? mesh_->GetTransform() : RMatrix{}; }

LONG RModel::DistanceFrom(const RPoint3& point) const {
  // A model without a mesh counts as standing at the origin; otherwise row 3 of the transform
  // holds the position.
  if (!mesh_) return ApproxDistance(point, RPoint3{});
  const RMatrix& t = mesh_->GetTransform();
  return ApproxDistance(point, RPoint3{t.m[3][0], t.m[3][1], t.m[3][2]});
}

const RPoint3* RModel::GetVertices(int* count) const {
  if (count) *count = mesh_ ? mesh_->GetVertexCount() : 0;
  return mesh_ ? mesh_->GetVertices() : nullptr;
}

const RPoint2* RModel::GetTexCoords(int* count) const {
  if (count) *count = mesh_ ? mesh_->GetVertexCount() : 0;
  return mesh_ ? mesh_->GetTexCoords() : nullptr;
}

bool RModel::GetPolygon(LONG id, LONG** count, LONG** indices, RMaterial*** material) const {
  RPolygon* p = mesh_ ? mesh_->FindPolygon(id) : nullptr;
  if (p == nullptr) return false;
  // These point into the polygon itself, so they go stale when the mesh frees it, as merging does
  // with an absorbed polygon.
  if (count) *count = &p->count;
  if (indices) *indices = p->indices;
  if (material) *material = &p->material;
  return true;
}

int RModel::BuildBsp() { return mesh_ ? mesh_->BuildBsp() : 0; }

void RModel::AddChild(RModel& other) {
  if (mesh_ && other.mesh_) mesh_->AddChild(other.mesh_.get());
}

void RModel::DetachChildren() {
  if (mesh_) mesh_->DetachChildren();
}

std::unique_ptr<RModel> RModel::Clone() const {
  auto copy = std::make_unique<RModel>();
  copy->SetName(GetName());
  if (mesh_) copy->mesh_ = mesh_->Clone();
  return copy;
}

int RModel::CollectMaterials(const RMaterialList& list, RMaterial** out, int maximum) const {
  int n = 0;
  if (!mesh_ || out == nullptr) return 0;
  for (RPolygon* p : mesh_->PolygonsInOrder()) {
    if (n >= maximum) break;
    RMaterial* m = p->material;
    // The part of out already filled serves as the record of what was seen. Polygons using A, B,
    // A, C with C not in the list give A, B and the answer 2.
    if (m == nullptr || std::find(out, out + n, m) != out + n || !list.Contains(m)) continue;
    out[n++] = m;
  }
  return n;
}

int RModel::ReplaceMaterial(RMaterial* newMaterial, RMaterial* oldMaterial) {
  int n = 0;
  if (mesh_)
    mesh_->ForEachPolygon([&](RPolygon& p) {
      // Passing null as the old material picks the polygons that have none.
      if (p.material != oldMaterial) return;
      p.material = newMaterial;
      ++n;
    });
  return n;
}

void RModel::SetParentName(std::string_view name) {
  // Copying at most 15 of the 16 bytes leaves room for a closing zero.
  const std::size_t n = std::min(name.size(), kMaxNameLength);
  std::memcpy(parentName_, name.data(), n);
  std::memset(parentName_ + n, 0, sizeof parentName_ - n);
}
