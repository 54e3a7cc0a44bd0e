// A still picture from an image resource (PCX and the other image kinds).
#pragma once
#include "engine3d/textures/RPixelMapTexture.h"

class RPcxTexture : public RPixelMapTexture {
 public:
  using RPixelMapTexture::Load;
  // Another id first frees the picture held.
  bool Load(LONG id) override;
  void Reload() override;
};
