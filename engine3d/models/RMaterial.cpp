/*
 * Turns material settings into the values used for filling: transparency becomes a level, and the
 * texture's size becomes shifts and masks. Set and Clone both go through SetTexture, so the
 * derived fields are worked out in one place.
 */
#include "engine3d/models/RMaterial.h"

#include "engine3d/models/RTexture.h"

#include <algorithm>
#include <bit>

int HighestBit(DWORD v) { return v == 0 ? 0 : 31 - std::countl_zero(v); }

void RMaterial::Set(std::string_view name, int colour, int mode, LONG transparency, bool smooth, bool twoSided,
                    int tiled, int spare, RTexture* texture) {
  mode_ = mode;
  // Half transparency, 0x8000, gives 16 - 1 = 15; 0 gives -1, which the clamp lifts to 0. The
  // product is 64-bit so that large inputs do not overflow.
  const std::int64_t level = ((std::int64_t(transparency) * 32 + 0x8000) >> 16) - 1;
  level_ = int(std::clamp<std::int64_t>(level, 0, kLevelInvisible));
  tiled_ = tiled;
  smooth_ = smooth;
  twoSided_ = twoSided || mode != 0;
  colour_ = colour & 0xFF;
  spare_ = spare & 0xFF;
  SetTexture(texture);
  SetName(name);
}

void RMaterial::SetLevel(int level) { level_ = std::clamp(level, 0, int(kLevelInvisible)); }

void RMaterial::SetTexture(RTexture* texture) {
  texture_ = texture;
  if (texture == nullptr) return;
  const int log2Width = HighestBit(DWORD(std::max<LONG>(texture->GetWidth(), 0)));
  log2Height_ = HighestBit(DWORD(std::max<LONG>(texture->GetHeight(), 0)));
  widthShift_ = 16 - log2Width;
  heightShift_ = 16 - log2Height_;
  shiftSum_ = widthShift_ + heightShift_;
  // A height of 256 has log2 8, giving 0x00FFFFFF here and 0xFF000000 below. The tests avoid a
  // shift by 32, which is undefined.
  uMask_ = log2Height_ >= 32 ? 0 : ~DWORD(0) >> log2Height_;
  vMask_ = log2Height_ <= 0 ? 0 : ~DWORD(0) << (32 - log2Height_);
  const LONG w = texture->GetWidth(), h = texture->GetHeight();
  fastKind_ = w == 128 && h == 128 ? 1 : w == 256 && h == 256 ? 2 : 0;
}

std::unique_ptr<RMaterial> RMaterial::Clone() const {
  auto copy = std::make_unique<RMaterial>();
  copy->SetName(GetName());
  copy->colour_ = colour_;
  copy->level_ = level_;
  copy->smooth_ = smooth_;
  copy->tiled_ = tiled_;
  copy->mode_ = mode_;
  copy->twoSided_ = twoSided_;
  copy->SetTexture(texture_);
  return copy;
}
