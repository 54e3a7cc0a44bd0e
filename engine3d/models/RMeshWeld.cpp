// Welding, unwelding and merging coplanar polygons: the clean-up a model gets once at load.
#include "engine3d/models/RConvexPolygon.h"
#include "engine3d/models/RMesh.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr LONG kWeldTolerance = 512;  // 1/128
constexpr LONG kCoplanarTolerance = 512;
constexpr int kMaxMergedVertices = 8;

// Widening to 64 bits before subtracting keeps the difference of two far-apart LONG values from
// overflowing.
bool Near(LONG a, LONG b, LONG tolerance) { return std::abs(std::int64_t(a) - b) < tolerance; }

// Texture coordinates count too, so one point with two different mappings keeps two vertices.
bool SameCorner(const RPoint3& a, const RPoint2& ta, const RPoint3& b, const RPoint2& tb) {
  return Near(a.x, b.x, kWeldTolerance) && Near(a.y, b.y, kWeldTolerance) && Near(a.z, b.z, kWeldTolerance) &&
         Near(ta.x, tb.x, kWeldTolerance) && Near(ta.y, tb.y, kWeldTolerance);
}

int IndexOf(const RPolygon& p, LONG vertex) {
  for (int i = 0; i < p.count; ++i)
    if (p.indices[i] == vertex) return i;
  return -1;
}

// The ring of s and t joined along their shared edge, or empty when they share none.
std::vector<LONG> JoinAlongSharedEdge(const RPolygon& s, const RPolygon& t) {
  const int ns = s.count, nt = t.count;
  int k = -1, j = -1;
  for (int i = 0; i < ns && k < 0; ++i)
    if ((j = IndexOf(t, s.indices[i])) >= 0) k = i;
  if (k < 0) return {};
  const LONG after = t.indices[(j + 1) % nt], before = t.indices[(j + nt - 1) % nt];
  const LONG successor = s.indices[(k + 1) % ns], predecessor = s.indices[(k + ns - 1) % ns];
  std::vector<LONG> ring;
  auto take = [&ring](const RPolygon& p, int from, int n) {
    for (int i = 0; i < n; ++i) ring.push_back(p.indices[(from + i) % p.count]);
  };
  // d is the shared corner s.indices[k] and h the neighbour that t also has beside it. With s = 1
  // 2 3 4 and t = 3 2 5 6, k and j are both 1, s gives 3 4 1, t gives 2 5 6, and the ring is 3 4 1
  // 2 5 6.
  if (successor == after || successor == before) {
    take(s, k + 1, ns - 1);  // all of s but d, from h on
    take(t, j, nt - 1);
  } else if (predecessor == after || predecessor == before) {
    // This case arises with k = 0, when the shared edge joins the last and first corners of s;
    // otherwise the search would have met the predecessor first.
    const int g = IndexOf(t, predecessor);
    take(s, k, ns - 1);  // all of s but h, from d on
    take(t, g, nt - 1);
  }
  return ring;
}

}  // namespace

void RMesh::WeldVertices() {
  std::vector<RPoint3> vertices;
  std::vector<RPoint2> coords;
  const RPoint3* v = GetVertices();
  const RPoint2* tc = GetTexCoords();
  for (RPolygon* p : PolygonsInOrder()) {
    for (int i = 0; i < p->count && i < RPolygon::kMaxVertices; ++i) {
      const LONG old = p->indices[i];
      if (old < 0 || old >= vertexCount_) continue;
      // The first kept corner within tolerance wins and is not averaged. Along x, corners met at
      // 0, 400 and 800 weld to two: 400 joins 0, but 800 is compared with 0 and stays apart.
      std::size_t found = 0;
      while (found < vertices.size() && !SameCorner(vertices[found], coords[found], v[old], tc[old])) ++found;
      if (found == vertices.size()) {
        vertices.push_back(v[old]);
        coords.push_back(tc[old]);
      }
      p->indices[i] = LONG(found);
    }
  }
  // The loop reads the old vertices through v and tc, so clearing waits until it is done. The new
  // indices count from 0, hence the empty mesh before the add. Vertices that no polygon uses are
  // dropped.
  vertexBuffer_.Clear();
  coordBuffer_.Clear();
  vertexCount_ = 0;
  AddVertices(vertices.data(), coords.data(), int(vertices.size()));
}

// Gives each corner a vertex of its own, numbered in the order met: two quads sharing an edge go
// from 6 vertices to 8. An index out of range gets a zero vertex.
void RMesh::UnweldVertices() {
  std::vector<RPoint3> vertices;
  std::vector<RPoint2> coords;
  const RPoint3* v = GetVertices();
  const RPoint2* tc = GetTexCoords();
  for (RPolygon* p : PolygonsInOrder()) {
    for (int i = 0; i < p->count && i < RPolygon::kMaxVertices; ++i) {
      const LONG old = p->indices[i];
      const bool valid = old >= 0 && old < vertexCount_;
      vertices.push_back(valid ? v[old] : RPoint3{});
      coords.push_back(valid ? tc[old] : RPoint2{});
      p->indices[i] = LONG(vertices.size() - 1);
    }
  }
  vertexBuffer_.Clear();
  coordBuffer_.Clear();
  vertexCount_ = 0;
  AddVertices(vertices.data(), coords.data(), int(vertices.size()));
}

int RMesh::MergeCoplanarPolygons() {
  // The merge walks and relinks child[0] as a flat list, which it no longer is once the tree is
  // built.
  if (bspBuilt_) return 0;
  ComputePlanes();
  int merges = 0;
  const RPoint3* points = GetVertices();
  auto planeOf = [this](const RPolygon& p) -> const RPlane& { return planes_[std::size_t(p.id)]; };
  for (RPolygon* s = first_; s != nullptr; s = s->child[0]) {
    RPolygon** link = &first_;
    while (*link != nullptr) {
      RPolygon* t = *link;
      const RPlane& a = planeOf(*s);
      const RPlane& b = planeOf(*t);
      const bool candidate = t != s && t->material == s->material && Near(a.nx, b.nx, kCoplanarTolerance) &&
                             Near(a.ny, b.ny, kCoplanarTolerance) && Near(a.nz, b.nz, kCoplanarTolerance) &&
                             s->count + t->count - 2 <= kMaxMergedVertices;
      std::vector<LONG> ring = candidate ? JoinAlongSharedEdge(*s, *t) : std::vector<LONG>{};
      // The ring is a scratch copy, so a result under 3 corners leaves both polygons as they were.
      const int n = ring.empty() ? 0 : SimplifyConvexPolygon(points, ring.data(), int(ring.size()));
      if (n < 3) {
        link = &t->child[0];
        continue;
      }
      std::copy(ring.begin(), ring.begin() + n, s->indices);
      s->count = n;
      *link = t->child[0];  // the search goes on from t's successor
      FreePolygon(t);
      ++merges;
    }
  }
  // Freed polygons left gaps in the ids, which index planes_, so the ids are renumbered before the
  // planes are computed again.
  LONG id = 0;
  for (RPolygon* p = first_; p != nullptr; p = p->child[0]) p->id = id++;
  polygonCount_ = countBeforeBsp_ = id;
  ComputePlanes();
  return merges;
}
