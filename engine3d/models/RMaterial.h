// How the rasteriser fills a polygon: a colour index (a ramp of shades, see RRendererTables.h),
// a transparency level, the smooth and two-sided flags, the texture with the addressing fields
// derived from its size, whether the texture repeats (tiled) and the drawing mode.
#pragma once
#include "engine3d/models/RNamedObj.h"
#include "platform/base/WinTypes.h"

#include <memory>
#include <string_view>

class RTexture;

enum class RMaterialMode : int { kPolygon = 0, kBillboard = 1, kSprite = 2 };

class RMaterial : public RNamedObj {
 public:
  static constexpr int kLevelTranslucent = 7;  // levels 7..30 blend through the translucency table
  static constexpr int kLevelInvisible = 31;   // never drawn

  RMaterial() = default;

  // Transparency is 16.16 (0 opaque, 1.0 invisible): level ((t * 32 + 0x8000) >> 16) - 1,
  // clamped to 0..31. A mode other than 0 makes the material two-sided. Colour and spare byte
  // keep their low eight bits; the name its first 15 characters.
  void Set(std::string_view name, int colour, int mode, LONG transparency, bool smooth, bool twoSided, int tiled,
           int spare, RTexture* texture);
  // Stores the texture (not owned; may be null) and derives the addressing fields from its size.
  void SetTexture(RTexture* texture);
  // A new material with the same name, colour, level, flags, mode and texture; spare byte 0.
  std::unique_ptr<RMaterial> Clone() const;

  int GetColour() const { return colour_; }
  void SetColour(int colour) { colour_ = colour & 0xFF; }
  int GetSpare() const { return spare_; }
  int GetLevel() const { return level_; }
  void SetLevel(int level);
  bool IsSmooth() const { return smooth_; }
  bool IsTwoSided() const { return twoSided_; }
  void SetTwoSided(bool on) { twoSided_ = on || mode_ != 0; }
  int GetTiled() const { return tiled_; }
  void SetTiled(int tiled) { tiled_ = tiled; }
  int GetMode() const { return mode_; }
  RTexture* GetTexture() const { return texture_; }

  // The addressing fields: 16 - log2 of the width and of the height, log2 height, the sum of
  // the shifts, the masks of wrapped addressing and the fast kind (1: 128 x 128, 2: 256 x 256).
  int GetWidthShift() const { return widthShift_; }
  int GetHeightShift() const { return heightShift_; }
  int GetLog2Height() const { return log2Height_; }
  int GetShiftSum() const { return shiftSum_; }
  DWORD GetUMask() const { return uMask_; }
  DWORD GetVMask() const { return vMask_; }
  int GetFastKind() const { return fastKind_; }

 private:
  int colour_ = 0;
  int spare_ = 0;
  int level_ = 0;
  bool smooth_ = false;
  bool twoSided_ = false;
  int widthShift_ = 0;
  int heightShift_ = 0;
  int log2Height_ = 0;
  int shiftSum_ = 0;
  DWORD uMask_ = 0;
  DWORD vMask_ = 0;
  int fastKind_ = 0;
  int tiled_ = 1;
  int mode_ = 0;
  RTexture* texture_ = nullptr;
};

// The position of the highest set bit (0 for 0 and 1).
int HighestBit(DWORD v);
