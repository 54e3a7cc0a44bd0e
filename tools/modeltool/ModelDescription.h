// The text description modeltool builds models from: materials, models made of boxes,
// cylinders, prisms, extrusions and lists of vertices and polygons (each placed by the transform
// in force, which is baked into its vertices), model extras and keyframed actions.
//
// Every shape's polygons run clockwise as seen from outside, the convention of the ".r3d" files
// and of the lit road; a mesh drawn by the BSP road is turned round with RMesh::ReverseWinding.
#pragma once
#include "engine3d/models/RMaterial.h"
#include "engine3d/models/RModel.h"
#include "engine3d/models/RModelAction.h"
#include "engine3d/models/RNamedObjList.h"
#include "engine3d/models/RTexture.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace modeltool {

// A texture that stands for a picture of the archive: its name and size, no pixels (the tool
// never draws).
class ToolTexture : public RTexture {
 public:
  ToolTexture(std::string_view name, LONG width, LONG height);
  BYTE* GetPixels() const override { return nullptr; }

 protected:
  void OnFirstLock() override {}
  void OnLastUnlock() override {}
};

// Makes the texture of a file name ("12.pcx", "12.flc"), or throws tools::ToolFailure.
using TextureSource = std::function<std::unique_ptr<RTexture>(std::string_view fileName)>;

// What a description or a file holds, in file order (the lists own the objects; their own
// order is newest first).
struct ModelSet {
  RTextureList textures;
  RMaterialList materials;
  RModelList models;
  RModelActionList actions;
  std::vector<RMaterial*> materialOrder;
  std::vector<RModel*> modelOrder;
  std::vector<RModelAction*> actionOrder;
};

// Parses the description; tools::ToolFailure "FILE:LINE: reason" on the first fault.
void ParseDescription(const std::string& text, const std::string& fileName, const TextureSource& textures,
                      ModelSet& out);

// The help text's part on the description.
extern const char kDescriptionHelp[];

}  // namespace modeltool
