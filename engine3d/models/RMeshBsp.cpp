// The BSP build: the polygons of a mesh arranged once into a tree whose back-to-front walk is
// the painter's order from any eye point. Each node's splitter is the polygon of its list that
// splits the fewest others; the others go behind it or in front of it (or on it), split in two
// when they cross its plane.
#include "engine3d/maths/RFixedMath.h"
#include "engine3d/models/RMesh.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr LONG kOnPlane = 512;  // 1/128: a vertex this close lies on the plane
constexpr int kNoBest = 0x7FFF;
// Pieces stay small enough that the clipper's five planes keep them within a polygon record.
constexpr int kMaxPieceVertices = RPolygon::kMaxVertices - 5;

enum class Side { kBehind, kFront, kSplit };

}  // namespace

class RMeshBspBuilder {
 public:
  explicit RMeshBspBuilder(RMesh& mesh) : mesh_(mesh) {}

  void Build() {
    struct Job {
      RPolygon* list;
      RPolygon** slot;
    };
    RPolygon* root = nullptr;
    std::vector<Job> jobs{{mesh_.first_, &root}};
    while (!jobs.empty()) {
      const Job job = jobs.back();
      jobs.pop_back();
      *job.slot = nullptr;
      if (job.list == nullptr) continue;
      RPolygon* splitter = ChooseSplitter(job.list);
      RPolygon* behind = nullptr;
      RPolygon* front = nullptr;
      Partition(job.list, splitter, behind, front);
      *job.slot = splitter;
      // Behind first, as a depth-first build would: its whole subtree before the front one.
      jobs.push_back({front, &splitter->child[1]});
      jobs.push_back({behind, &splitter->child[0]});
    }
    mesh_.first_ = root;
    mesh_.cursor_ = nullptr;
  }

 private:
  const RPlane& PlaneOf(const RPolygon& p) const {
    static const RPlane kNone{};
    return p.id >= 0 && std::size_t(p.id) < mesh_.planes_.size() ? mesh_.planes_[std::size_t(p.id)] : kNone;
  }

  // n . v + d with rounded products.
  static std::int64_t Distance(const RPlane& plane, const RPoint3& v) {
    return std::int64_t(RoundedProduct(plane.nx, v.x)) + RoundedProduct(plane.ny, v.y) +
           RoundedProduct(plane.nz, v.z) + plane.d;
  }

  static int SideOf(std::int64_t distance) { return distance <= -kOnPlane ? -1 : distance >= kOnPlane ? 1 : 0; }

  Side Classify(const RPolygon& p, const RPlane& plane) const {
    if (!mesh_.IndicesValid(p)) return Side::kFront;
    const RPoint3* v = mesh_.GetVertices();
    bool front = false, behind = false;
    for (int i = 0; i < p.count; ++i) {
      const int side = SideOf(Distance(plane, v[p.indices[i]]));
      front = front || side > 0;
      behind = behind || side < 0;
    }
    if (front && behind) return Side::kSplit;
    return front ? Side::kFront : (behind ? Side::kBehind : Side::kFront);
  }

  RPolygon* ChooseSplitter(RPolygon* list) const {
    RPolygon* chosen = list;
    int best = kNoBest;
    for (RPolygon* candidate = list; candidate != nullptr; candidate = candidate->child[0]) {
      const RPlane& plane = PlaneOf(*candidate);
      int splits = 0;
      for (RPolygon* p = list; p != nullptr && splits < best; p = p->child[0])
        if (p != candidate && Classify(*p, plane) == Side::kSplit) ++splits;
      if (splits < best) {
        best = splits;
        chosen = candidate;
        if (splits == 0) break;
      }
    }
    return chosen;
  }

  static void Push(RPolygon*& list, RPolygon* p) {
    p->child[0] = list;
    p->child[1] = nullptr;
    list = p;
  }

  void Partition(RPolygon* list, RPolygon* splitter, RPolygon*& behind, RPolygon*& front) {
    const RPlane plane = PlaneOf(*splitter);
    for (RPolygon* p = list; p != nullptr;) {
      RPolygon* next = p->child[0];
      if (p != splitter) {
        switch (Classify(*p, plane)) {
          case Side::kBehind: Push(behind, p); break;
          case Side::kFront: Push(front, p); break;
          case Side::kSplit: Split(*p, plane, behind, front); break;
        }
      }
      p = next;
    }
    splitter->child[0] = splitter->child[1] = nullptr;
  }

  // The vertex where the edge from a (distance da) to b (distance db) crosses the plane.
  LONG Crossing(LONG a, LONG b, std::int64_t da, std::int64_t db) {
    const RPoint3 pa = mesh_.GetVertices()[a], pb = mesh_.GetVertices()[b];
    const RPoint2 ta = mesh_.GetTexCoords()[a], tb = mesh_.GetTexCoords()[b];
    const std::int64_t span = da - db;
    auto mix = [&](LONG s, LONG e) -> LONG {
      if (std::llabs(span) <= 15) return LONG((std::int64_t(s) + e) / 2);
      return LowWord32(s + (std::int64_t(e) - s) * da / span);
    };
    const RPoint3 p{mix(pa.x, pb.x), mix(pa.y, pb.y), mix(pa.z, pb.z)};
    const RPoint2 t{mix(ta.x, tb.x), mix(ta.y, tb.y)};
    return mesh_.AddVertices(&p, &t, 1);
  }

  RPolygon* NewPiece(const RPolygon& from) {
    RPolygon* piece = mesh_.NewPolygon();
    piece->material = from.material;
    piece->intensity = from.intensity;
    piece->reserved = from.reserved;
    piece->id = from.id;
    return piece;
  }

  // Hands a piece to its list, cut along diagonals into pieces the clipper can still grow.
  void Keep(std::vector<LONG>& corners, const RPolygon& from, RPolygon*& list) {
    while (corners.size() >= 3) {
      const std::size_t n = std::min<std::size_t>(corners.size(), kMaxPieceVertices);
      RPolygon* piece = NewPiece(from);
      std::copy(corners.begin(), corners.begin() + std::ptrdiff_t(n), piece->indices);
      piece->count = LONG(n);
      Push(list, piece);
      ++mesh_.polygonCount_;
      if (n == corners.size()) break;
      // The rest: the first corner and the corners from the last one taken on.
      corners.erase(corners.begin() + 1, corners.begin() + std::ptrdiff_t(n) - 1);
    }
  }

  void Split(RPolygon& p, const RPlane& plane, RPolygon*& behind, RPolygon*& front) {
    const int n = p.count;
    std::vector<std::int64_t> distance(static_cast<std::size_t>(n));
    std::vector<int> side(static_cast<std::size_t>(n));
    int first = -1;
    for (int i = 0; i < n; ++i) {
      distance[std::size_t(i)] = Distance(plane, mesh_.GetVertices()[p.indices[i]]);
      side[std::size_t(i)] = SideOf(distance[std::size_t(i)]);
      if (first < 0 && side[std::size_t(i)] != 0) first = i;
    }
    std::vector<LONG> pieces[2];  // [0] behind, [1] front
    auto piece = [&pieces](int s) -> std::vector<LONG>& { return pieces[s > 0 ? 1 : 0]; };
    int current = side[std::size_t(first)];
    for (int i = 0; i < n; ++i) {
      const int j = (i + 1) % n;
      const int s = side[std::size_t(i)], next = side[std::size_t(j)];
      const LONG index = p.indices[i];
      if (i < first) {
        pieces[0].push_back(index);
        pieces[1].push_back(index);
      } else if (s != 0) {
        current = s;
        piece(current).push_back(index);
      } else {
        piece(current).push_back(index);
        if (next != 0 && next != current) piece(-current).push_back(index);
      }
      if (s != 0 && next != 0 && s != next) {
        const LONG crossing = Crossing(index, p.indices[j], distance[std::size_t(i)], distance[std::size_t(j)]);
        pieces[0].push_back(crossing);
        pieces[1].push_back(crossing);
      }
    }
    ++mesh_.splits_;
    Keep(pieces[0], p, behind);
    Keep(pieces[1], p, front);
    mesh_.FreePolygon(&p);
  }

  RMesh& mesh_;
};

int RMesh::BuildBsp() {
  if (bspBuilt_) return splits_;
  splits_ = 0;
  if (polygonCount_ >= 2 && first_ != nullptr && first_->child[0] != nullptr) {
    countBeforeBsp_ = polygonCount_;
    ComputePlanes();
    RMeshBspBuilder(*this).Build();
  }
  bspBuilt_ = true;
  return splits_;
}
