// A texture drawn in code: a blank picture of the size whose every texel a painter gives, made
// again the same way whenever the pixels come back after a purge. The test scene's floor,
// walls, boxes and panorama are such textures.
#pragma once
#include "engine3d/textures/RPixelMapTexture.h"

#include <functional>
#include <string_view>

class RPaintedTexture : public RPixelMapTexture {
 public:
  using Painter = std::function<BYTE(LONG x, LONG y)>;

  RPaintedTexture(std::string_view name, LONG width, LONG height, Painter painter);

  using RPixelMapTexture::Load;
  // The painted picture is its own; any id keeps it.
  bool Load(LONG id) override;
  void Reload() override;

 private:
  LONG paintedWidth_;
  LONG paintedHeight_;
  Painter painter_;
};
