// libFuzzer target: the ".r3d" reader on arbitrary bytes, with every list given and with the
// weld. A read either fails having built nothing or succeeds, and what it built writes again.
#include "engine3d/demokit/PaintedTexture.h"
#include "engine3d/models/RMaterial.h"
#include "engine3d/models/RModel.h"
#include "engine3d/models/RModelAction.h"
#include "engine3d/models/RR3DFormat.h"
#include "engine3d/models/RR3DStream.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (bool weld : {false, true}) {
    RModelList models;
    RTextureList textures;
    RMaterialList materials;
    RModelActionList actions;
    r3d::ReadOptions options;
    options.loadTexture = [](std::string_view file) -> std::unique_ptr<RTexture> {
      return std::make_unique<RPaintedTexture>(file, 4, 4, [](LONG x, LONG y) { return BYTE(x + y); });
    };
    RMemoryStream in(data, size);
    const int ok = ReadR3D(in, &models, textures, &materials, &actions, weld, &options);
    const int built = models.GetCount() + textures.GetCount() + materials.GetCount() + actions.GetCount();
    if (ok == 0 && built != 0) std::abort();
    for (RModel* m = models.GetFirst(); m != nullptr; m = RModelList::Next(m)) {
      RMemoryStream out;
      if (m->GetMesh()->GetPolygonCount() > 0 && WriteR3D(out, *m, &materials) != 1) std::abort();
    }
  }
  return 0;
}
