// A mesh: vertices with texture coordinates, polygons that index them, a transform and child
// meshes drawn with this one's world matrix. Built in code or read from a file, optionally
// welded and merged, then either drawn as a flat list (the lit road) or arranged once into a
// BSP tree and drawn back to front by the painter's road (Draw).
//
// The bounds, the planes (one per polygon id) and the vertex normals follow the counts: adding
// vertices or polygons, welding and merging mark them stale, and the next draw, BSP build or
// GetBounds makes them again (normals only when asked). Vertices changed in place through
// GetVertices need ComputePlanes.
#pragma once
#include "engine3d/maths/RMatrix.h"
#include "engine3d/maths/RPlane.h"
#include "engine3d/maths/RPoint.h"
#include "engine3d/models/RByteBuffer.h"
#include "engine3d/models/RPolygon.h"
#include "framework/core/XRect.h"
#include "platform/base/WinTypes.h"

#include <memory>
#include <vector>

class RDirtyRectList;
class RMaterial;
class RRasterBuffer;
struct RCamera;

class RMesh {
 public:
  // Over copies of the arrays (texture coordinates zero when null).
  RMesh(const RPoint3* vertices, const RPoint2* texCoords, int count);
  RMesh(const RMesh&) = delete;
  RMesh& operator=(const RMesh&) = delete;
  ~RMesh();

  // Adds a polygon of the indices: fewer than 3 add nothing, 3 to 8 one polygon, more a fan of
  // count - 2 triangles (0, k, k + 1). Each new polygon takes the next id and goes to the front
  // of the list. A list with an index outside the vertices adds nothing. Answers the number of
  // polygons added.
  int AddPolygon(RMaterial* material, WORD reserved, const LONG* indices, int count);
  // Appends n vertices (texture coordinates zero when null); answers the first new index.
  int AddVertices(const RPoint3* vertices, const RPoint2* texCoords, int n);
  // Another mesh drawn after this one with its world matrix; not owned. Ignored for the mesh
  // itself and for one already held.
  void AddChild(RMesh* child);
  void DetachChildren() { children_.clear(); }

  // The bounds over every vertex, every polygon's plane from its first three vertices, and no
  // vertex normals.
  void ComputePlanes();
  // The bounds (made first when stale).
  void GetBounds(RPoint3& minimum, RPoint3& maximum);
  // Joins corners closer than 1/128 in position and texture coordinates.
  void WeldVertices();
  // Gives every polygon corner a vertex of its own.
  void UnweldVertices();
  // Joins neighbouring polygons of one material and plane into convex polygons of at most 8
  // vertices; renumbers the polygons. Answers the number of merges.
  int MergeCoplanarPolygons();
  // Reverses the index order of every polygon once (planes are not recomputed).
  void ReverseWinding();
  // A copy of the vertices, coordinates, transform, counts, bounds, extras and flat polygon
  // list, planes recomputed, normals made when this mesh has them; no children, no BSP.
  std::unique_ptr<RMesh> Clone() const;
  // One normal per vertex: the sum of the normals of the polygons that use it, normalised when
  // more than one did; (0, 0, 0) for a vertex no polygon uses.
  void ComputeVertexNormals();

  // The BSP tree (once; later calls answer the split count of the first).
  int BuildBsp();

  // Drawing belongs to the scene library (scene/RMeshDraw.cpp, scene/RMeshLit.cpp): a program
  // that draws meshes links it; one that only builds, reads and writes them does not.

  // Adds the last drawn rectangle (when not empty), then asks the children.
  void CollectDirtyRects(RDirtyRectList& list) const;
  // Draws the mesh by the painter's road, then its children with its world matrix. A null
  // parent makes the raster buffer and camera current. Only where the dirty list (when one is
  // given) meets the mesh's screen box.
  void Draw(RRasterBuffer& buffer, const RCamera& camera, const RMatrix* parent, const RDirtyRectList* dirty);
  // Draws the flat polygon list by the lit road: depth-buffered, lit from the raster buffer's
  // light point and ambient by the shading mode (bit 0 textures, bit 1 smooth), one-sided
  // polygons shown when clockwise on the screen; then the children. A world matrix
  // that cannot be inverted draws neither the mesh nor its children. Needs the depth buffer.
  void DrawLit(RRasterBuffer& buffer, const RCamera& camera, const RMatrix* parent, const RDirtyRectList* dirty);
  // The id of the first polygon of the tree (or list, node before child 0's subtree before
  // child 1's) under the screen point, or -1; then the children's. A one-sided polygon is
  // tried when the eye is behind its plane (as the BSP road shows it), so the first hit is not
  // necessarily the nearest. Meshes of 250 vertices or more, and sprites, are never hit. The
  // projection uses the raster buffer made current last.
  LONG HitTest(LONG x, LONG y, RRasterBuffer& buffer, const RCamera& camera, const RMatrix* parent);

  // Iteration over the flat list (or, after the BSP build, child 0 links of the tree).
  RPolygon* FirstPolygon();
  RPolygon* NextPolygon();
  // Every polygon once (list or tree), in no defined order.
  template <class F>
  void ForEachPolygon(F&& f) const {
    for (const auto& p : pool_) f(*p);
  }
  // The polygon with the id (searched node first, then child 0, then child 1), or null.
  RPolygon* FindPolygon(LONG id) const;
  // Every polygon in that order: the flat list in list order, a tree node before its subtrees.
  std::vector<RPolygon*> PolygonsInOrder() const;

  RPoint3* GetVertices() const { return reinterpret_cast<RPoint3*>(vertexBuffer_.GetData()); }
  RPoint2* GetTexCoords() const { return reinterpret_cast<RPoint2*>(coordBuffer_.GetData()); }
  int GetVertexCount() const { return vertexCount_; }
  int GetPolygonCount() const { return polygonCount_; }
  int GetPolygonCountBeforeBsp() const { return countBeforeBsp_; }
  RPolygon* GetRoot() const { return first_; }
  // The plane of a polygon id, or null; made first when stale.
  const RPlane* GetPlane(LONG id);
  const std::vector<RPlane>& GetPlanes() const { return planes_; }
  const std::vector<RPoint3>& GetVertexNormals() const { return normals_; }
  bool HasVertexNormals() const { return !normals_.empty(); }
  RMatrix& GetTransform() { return transform_; }
  const RMatrix& GetTransform() const { return transform_; }
  void SetTransform(const RMatrix& m) { transform_ = m; }
  const std::vector<RMesh*>& GetChildren() const { return children_; }
  bool IsBspBuilt() const { return bspBuilt_; }
  int GetSplitCount() const { return splits_; }
  const XRect& GetLastDrawnRect() const { return lastDrawn_; }
  bool IsGeometryStale() const { return stale_; }
  LONG extras[3] = {0, 0, 0};  // from a model-extra chunk; not interpreted here

 private:
  friend class RMeshBspBuilder;
  friend class RMeshDrawer;
  friend class RMeshLitDrawer;

  RPolygon* NewPolygon();
  // Unlinks nothing: only returns the record to nobody (the caller has unlinked it).
  void FreePolygon(RPolygon* polygon);
  void SetVertexCount(int count);
  void MarkStale();
  // Bounds and planes made again when the counts changed since they were made.
  void RefreshGeometry();
  bool IndicesValid(const RPolygon& p) const;

  RByteBuffer vertexBuffer_{240};
  RByteBuffer coordBuffer_{160};
  std::vector<std::unique_ptr<RPolygon>> pool_;  // owns every polygon of the list or tree
  RPolygon* first_ = nullptr;
  RPolygon* cursor_ = nullptr;
  std::vector<RPlane> planes_;
  int polygonCount_ = 0;
  int vertexCount_ = 0;
  int countBeforeBsp_ = 0;
  RMatrix transform_;
  std::vector<RMesh*> children_;
  bool bspBuilt_ = false;
  int splits_ = 0;
  std::vector<RPoint3> normals_;
  RPoint3 minimum_;
  RPoint3 maximum_;
  bool stale_ = true;
  XRect lastDrawn_;
};
