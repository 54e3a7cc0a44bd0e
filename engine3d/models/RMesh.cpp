/*
 * Keeps the same polygons in two ways: pool_ owns the records in no fixed order, while first_ and
 * the child links form the list or tree that is walked. Adding vertices or polygons only marks the
 * geometry stale; GetBounds, GetPlane and ComputeVertexNormals go through RefreshGeometry, which
 * runs ComputePlanes when needed. Planes are looked up by polygon id, not by place in the pool.
 * The iteration cursor lives in the mesh, so walks with FirstPolygon and NextPolygon cannot be
 * nested.
 */
#include "engine3d/models/RMesh.h"

#include "engine3d/maths/RVector.h"

#include <algorithm>
#include <cstring>

RMesh::RMesh(const RPoint3* vertices, const RPoint2* texCoords, int count) {
  if (count > 0) AddVertices(vertices, texCoords, count);
}

RMesh::~RMesh() = default;

RPolygon* RMesh::NewPolygon() {
  pool_.push_back(std::make_unique<RPolygon>());
  RPolygon* p = pool_.back().get();
  p->poolIndex = pool_.size() - 1;
  return p;
}

void RMesh::FreePolygon(RPolygon* polygon) {
  const std::size_t at = polygon->poolIndex;
  if (at >= pool_.size() || pool_[at].get() != polygon) return;
  if (cursor_ == polygon) cursor_ = nullptr;
  // The last record fills the gap, so removal takes constant time but changes the pool's order.
  // The moved record must learn its new place, or a later FreePolygon would not find it.
  std::swap(pool_[at], pool_.back());
  pool_[at]->poolIndex = at;
  pool_.pop_back();
}

void RMesh::MarkStale() {
  stale_ = true;
  normals_.clear();
}

void RMesh::SetVertexCount(int count) {
  vertexCount_ = count;
  MarkStale();
}

bool RMesh::IndicesValid(const RPolygon& p) const {
  if (p.count < 3 || p.count > RPolygon::kMaxVertices) return false;
  for (int i = 0; i < p.count; ++i)
    if (p.indices[i] < 0 || p.indices[i] >= vertexCount_) return false;
  return true;
}

int RMesh::AddVertices(const RPoint3* vertices, const RPoint2* texCoords, int n) {
  if (n <= 0) return vertexCount_;
  const int first = vertexCount_;
  // Append may move the block, so the write pointers are taken after it. For the same reason the
  // given arrays must not lie in this mesh's own buffers.
  vertexBuffer_.Append(std::size_t(n) * sizeof(RPoint3));
  coordBuffer_.Append(std::size_t(n) * sizeof(RPoint2));
  RPoint3* v = GetVertices() + first;
  RPoint2* t = GetTexCoords() + first;
  for (int i = 0; i < n; ++i) {
    v[i] = vertices != nullptr ? vertices[i] : RPoint3{};
    t[i] = texCoords != nullptr ? texCoords[i] : RPoint2{};
  }
  SetVertexCount(first + n);
  return first;
}

int RMesh::AddPolygon(RMaterial* material, WORD reserved, const LONG* indices, int count) {
  if (indices == nullptr || count < 3) return 0;
  // Every index is checked before the first polygon is made, so a bad list leaves the mesh
  // unchanged.
  for (int i = 0; i < count; ++i)
    if (indices[i] < 0 || indices[i] >= vertexCount_) return 0;
  auto add = [&](std::initializer_list<LONG> corners, const LONG* run, int n) {
    RPolygon* p = NewPolygon();
    p->material = material;
    p->reserved = reserved;
    p->id = polygonCount_++;
    int k = 0;
    for (LONG c : corners) p->indices[k++] = c;
    for (int i = 0; i < n; ++i) p->indices[k++] = run[i];
    p->count = k;
    p->child[0] = first_;
    first_ = p;
  };
  int added = 0;
  if (count <= 8) {
    add({}, indices, count);
    added = 1;
  } else {
    // Ten corners give eight triangles, from (0, 1, 2) to (0, 8, 9), each with its own id. Being
    // pushed to the front, the last triangle heads the list.
    for (int k = 1; k <= count - 2; ++k, ++added) add({indices[0]}, indices + k, 2);
  }
  countBeforeBsp_ = polygonCount_;
  MarkStale();
  return added;
}

void RMesh::AddChild(RMesh* child) {
  if (child == nullptr || child == this) return;
  if (std::find(children_.begin(), children_.end(), child) != children_.end()) return;
  children_.push_back(child);
}

void RMesh::ComputePlanes() {
  const RPoint3* v = GetVertices();
  if (vertexCount_ > 0) {
    minimum_ = maximum_ = v[0];
    for (int i = 1; i < vertexCount_; ++i) {
      minimum_ = {std::min(minimum_.x, v[i].x), std::min(minimum_.y, v[i].y), std::min(minimum_.z, v[i].z)};
      maximum_ = {std::max(maximum_.x, v[i].x), std::max(maximum_.y, v[i].y), std::max(maximum_.z, v[i].z)};
    }
  } else {
    minimum_ = maximum_ = RPoint3{};
  }
  LONG ids = polygonCount_;
  // The array has to reach the highest id in use, which may lie beyond the count. A polygon with
  // invalid indices leaves its slot at the default plane.
  for (const auto& p : pool_) ids = std::max(ids, p->id + 1);
  planes_.assign(std::size_t(std::max<LONG>(ids, 0)), RPlane{});
  for (const auto& p : pool_) {
    if (p->id < 0 || !IndicesValid(*p)) continue;
    PlaneFromPoints(planes_[std::size_t(p->id)], v[p->indices[0]], v[p->indices[1]], v[p->indices[2]]);
  }
  normals_.clear();
  stale_ = false;
}

void RMesh::RefreshGeometry() {
  if (stale_) ComputePlanes();
}

void RMesh::GetBounds(RPoint3& minimum, RPoint3& maximum) {
  RefreshGeometry();
  minimum = minimum_;
  maximum = maximum_;
}

const RPlane* RMesh::GetPlane(LONG id) {
  RefreshGeometry();
  // The pointer lasts only until the planes are next made again, because that refills the vector.
  return id >= 0 && std::size_t(id) < planes_.size() ? &planes_[std::size_t(id)] : nullptr;
}

void RMesh::ReverseWinding() {
  for (const auto& p : pool_) std::reverse(p->indices, p->indices + std::clamp<LONG>(p->count, 0, RPolygon::kMaxVertices));
}

std::unique_ptr<RMesh> RMesh::Clone() const {
  auto copy = std::make_unique<RMesh>(GetVertices(), GetTexCoords(), vertexCount_);
  copy->transform_ = transform_;
  std::copy(std::begin(extras), std::end(extras), copy->extras);
  // The list in the same order (a built tree node first, then child 0, then child 1),
  // each copy appended at the end.
  RPolygon** tail = &copy->first_;
  std::vector<const RPolygon*> stack;
  if (first_ != nullptr) stack.push_back(first_);
  while (!stack.empty()) {
    const RPolygon* p = stack.back();
    stack.pop_back();
    if (p->child[1] != nullptr) stack.push_back(p->child[1]);
    if (p->child[0] != nullptr) stack.push_back(p->child[0]);
    RPolygon* q = copy->NewPolygon();
    // The assignment below copies the whole record, including the source's pool place and links,
    // so the copy's own place is saved here and put back afterwards.
    const std::size_t at = q->poolIndex;
    *q = *p;
    q->child[0] = q->child[1] = nullptr;
    q->poolIndex = at;
    *tail = q;
    tail = &q->child[0];
  }
  copy->polygonCount_ = polygonCount_;
  copy->countBeforeBsp_ = countBeforeBsp_;
  copy->ComputePlanes();
  // These follow ComputePlanes because it sets both bounds from the vertices.
  copy->minimum_ = minimum_;
  copy->maximum_ = maximum_;
  if (!normals_.empty()) copy->ComputeVertexNormals();
  return copy;
}

void RMesh::ComputeVertexNormals() {
  RefreshGeometry();
  std::vector<RPoint3> sums(std::size_t(std::max(vertexCount_, 0)));
  std::vector<int> uses(sums.size(), 0);
  for (const auto& p : pool_) {
    if (!IndicesValid(*p) || p->id < 0 || std::size_t(p->id) >= planes_.size()) continue;
    const RPlane& plane = planes_[std::size_t(p->id)];
    for (int i = 0; i < p->count; ++i) {
      // Each polygon once per vertex, even when an index repeats.
      if (std::find(p->indices, p->indices + i, p->indices[i]) != p->indices + i) continue;
      RPoint3& s = sums[std::size_t(p->indices[i])];
      s = {s.x + plane.nx, s.y + plane.ny, s.z + plane.nz};
      ++uses[std::size_t(p->indices[i])];
    }
  }
  // A vertex used once keeps its polygon's normal as it is. With two uses, (1, 0, 0) and (0, 1, 0)
  // add up to (1, 1, 0), which is scaled to about (0.707, 0.707, 0).
  for (std::size_t i = 0; i < sums.size(); ++i)
    if (uses[i] > 1) NormalizeVector(sums[i]);
  normals_ = std::move(sums);
}

RPolygon* RMesh::FirstPolygon() {
  cursor_ = first_;
  return cursor_;
}

RPolygon* RMesh::NextPolygon() {
  if (cursor_ != nullptr) cursor_ = cursor_->child[0];
  return cursor_;
}

std::vector<RPolygon*> RMesh::PolygonsInOrder() const {
  std::vector<RPolygon*> order, stack;
  // An explicit stack replaces recursion, so a long list, which is one chain of child 0 links,
  // cannot exhaust the call stack.
  order.reserve(pool_.size());
  if (first_ != nullptr) stack.push_back(first_);
  while (!stack.empty()) {
    RPolygon* p = stack.back();
    stack.pop_back();
    order.push_back(p);
    // Node first, then child 0, then child 1: child 1 waits under child 0.
    if (p->child[1] != nullptr) stack.push_back(p->child[1]);
    if (p->child[0] != nullptr) stack.push_back(p->child[0]);
  }
  return order;
}

// Pieces split by the BSP build keep their polygon's id, so several records may match and the
// first in order is answered. Each call gathers the full order before searching.
RPolygon* RMesh::FindPolygon(LONG id) const {
  for (RPolygon* p : PolygonsInOrder())
    if (p->id == id) return p;
  return nullptr;
}
