// A named model: one mesh (owned), the name of the node it hangs from, and the operations the
// activities and the file reader build and change it with.
#pragma once
#include "engine3d/models/RMesh.h"
#include "engine3d/models/RNamedObj.h"
#include "engine3d/models/RNamedObjList.h"

#include <memory>
#include <string_view>

class RModel : public RNamedObj {
 public:
  RModel() = default;

  // A new mesh over copies of the arrays (texture coordinates zero when null); the model takes
  // the first 15 characters of the name.
  void SetMesh(std::string_view name, const RPoint3* vertices, const RPoint2* texCoords, int count);
  RMesh* GetMesh() const { return mesh_.get(); }

  // RMesh::AddPolygon with the reserved word 0; answers the polygons added (0 without a mesh).
  int AddPolygon(RMaterial* material, const LONG* indices, int count);
  // Answers the first new vertex's index (a mesh is made when there is none).
  int AddVertices(const RPoint3* vertices, const RPoint2* texCoords, int n);
  void SetTransform(const RMatrix& m);
  void GetTransform(RMatrix& m) const;
  // The approximate distance from the point to the translation of the transform: the painter's
  // key of the scene.
  LONG DistanceFrom(const RPoint3& point) const;
  const RPoint3* GetVertices(int* count) const;
  const RPoint2* GetTexCoords(int* count) const;
  // Pointers to the vertex count, indices and material of the polygon with the id, which the
  // caller may change in place; false when there is none.
  bool GetPolygon(LONG id, LONG** count, LONG** indices, RMaterial*** material) const;
  int BuildBsp();
  // The other model's mesh drawn as a child of this one's (not owned).
  void AddChild(RModel& other);
  void DetachChildren();
  // The same name and a copy of the mesh; the parent name is empty.
  std::unique_ptr<RModel> Clone() const;
  // Each distinct material of the polygons that is in the list, in order of first use, at most
  // maximum of them; answers how many.
  int CollectMaterials(const RMaterialList& list, RMaterial** out, int maximum) const;
  // Every polygon of the old material takes the new one; answers how many did.
  int ReplaceMaterial(RMaterial* newMaterial, RMaterial* oldMaterial);

  const char* GetParentName() const { return parentName_; }
  void SetParentName(std::string_view name);

 private:
  std::unique_ptr<RMesh> mesh_;
  char parentName_[kMaxNameLength + 1] = {};
};
