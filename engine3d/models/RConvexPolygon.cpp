/*
 * Walks an outline in triples of neighbouring corners and compares their normals: a near-zero
 * normal drops the middle corner, and one opposed to the first normal found means the outline
 * turns both ways. SimplifyConvexPolygon scans again after a removal, since the neighbours have
 * changed. It edits the caller's indices in place, so they may already be shortened when the
 * answer is 0.
 */
#include "engine3d/models/RConvexPolygon.h"

#include "engine3d/maths/RVector.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

// A normal this short in every component belongs to three points on a line.
constexpr LONG kNoTurn = 512;

bool MakesNoTurn(const RPoint3& n) {
  return std::abs(n.x) < kNoTurn && std::abs(n.y) < kNoTurn && std::abs(n.z) < kNoTurn;
}

bool TurnsAgainst(const RPoint3& n, const RPoint3& reference) {
  return std::int64_t(n.x) * reference.x + std::int64_t(n.y) * reference.y +
             std::int64_t(n.z) * reference.z < 0;
}

void RemoveAt(LONG* indices, int& n, int at) {
  for (int k = at; k + 1 < n; ++k) indices[k] = indices[k + 1];
  --n;
}

enum class Pass { kClean, kRemoved, kDone, kNotConvex };

// One scan over the corners; at the first corner without a turn it removes that corner.
Pass ScanOnce(const RPoint3* points, LONG* indices, int& n) {
  bool haveReference = false;
  RPoint3 reference;
  for (int i = 0; i < n; ++i) {
    RPoint3 normal;
    TriangleNormal(normal, points[indices[i]], points[indices[(i + 1) % n]],
                   points[indices[(i + 2) % n]]);
    if (MakesNoTurn(normal)) {
      RemoveAt(indices, n, (i + 1) % n);
      // RemoveAt has lowered n, so i equals n only after a hit at the last corner: with n = 5 and
      // i = 4, corner 0 goes, n becomes 4 and the work ends.
      return i == n ? Pass::kDone : Pass::kRemoved;
    }
    if (!haveReference) {
      reference = normal;
      haveReference = true;
    } else if (TurnsAgainst(normal, reference)) {
      return Pass::kNotConvex;
    }
  }
  return Pass::kClean;
}

}  // namespace

int SimplifyConvexPolygon(const RPoint3* points, LONG* indices, int n) {
  if (n < 3) return 0;
  while (n > 3) {
    const Pass pass = ScanOnce(points, indices, n);
    if (pass == Pass::kNotConvex) return 0;
    if (pass != Pass::kRemoved) break;
  }
  return n >= 3 ? n : 0;
}

void ReverseIndices(LONG* indices, int count) {
  for (int i = 0, j = count - 1; i < j; ++i, --j) std::swap(indices[i], indices[j]);
}
