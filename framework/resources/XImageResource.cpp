/*
 * Keeps the one colour remap table that images draw through, and the registry that creates images
 * by id. The table, the colours it was built from and the on/off switch are process-wide, so a
 * returned table pointer keeps its address while a later build may change the contents.
 * BuildColorRemap does the matching only when the source or destination colours differ from the
 * kept copies. Types must be registered before CreateImage can find them.
 */
#include "framework/resources/XImageResource.h"

#include "framework/resources/XColors.h"
#include "framework/resources/XGcdImageResource.h"
#include "framework/resources/XPcxResource.h"
#include "platform/base/Exceptions.h"

namespace {

struct RemapState {
  bool on = true;
  BYTE table[256];
  // Both start as the system palette.
  XColors lastSource;
  XColors lastDest;
  // False until a build has kept copies, and again after the switch went off (the table was
  // made the identity, so the copies no longer describe it).
  bool built = false;
  XGcdRemapMemory gcd;

  RemapState() { Identity(); }
  void Identity() {
    for (int i = 0; i < 256; ++i) table[i] = BYTE(i);
  }
};

RemapState& Remap() {
  static RemapState state;
  return state;
}

bool IsWhite(const XColorQuad& c) { return c.blue == 255 && c.green == 255 && c.red == 255; }
bool IsBlack(const XColorQuad& c) { return c.blue == 0 && c.green == 0 && c.red == 0; }

}  // namespace

XImageResource::XImageResource(std::unique_ptr<XResource> data) : data_(std::move(data)) {
  if (!data_) throw CResourceException("image without data");
}

XImageResource::~XImageResource() = default;

const BYTE* XImageResource::BuildColorRemap(const XColors* source, XImageDestination& dest) {
  RemapState& r = Remap();
  // Cleared ahead of the early returns, so that each build forgets the GCD palette id; the GCD
  // image sets it again once its own build is done.
  r.gcd.valid = false;
  if (!r.on) return r.table;
  const XColors* destColors = dest.GetDestinationColors();
  // Without colours on either side there is nothing to match: the table stays as it is.
  if (!source || !destColors) return r.table;
  if (r.built && CompareColors(*source, r.lastSource) == 0 &&
      CompareColors(*destColors, r.lastDest) == 0)
    return r.table;
  // Copy first: the source may be the kept copy itself.
  XColors src = *source;
  r.lastSource = src;
  r.lastDest = *destColors;
  r.built = true;
  if (source == destColors || CompareColors(src, *destColors) == 0) {
    r.Identity();
    return r.table;
  }
  // The search skips index 0, and 255 stands when no entry beats the starting value. The
  // comparisons are strict, so the first of equals wins: with white at 15 and at 255, brightest is
  // 15.
  BYTE brightest = 255, darkest = 255;
  int high = Luminance(XColorQuad{0, 0, 0, 0});
  int low = Luminance(XColorQuad{255, 255, 255, 0});
  for (int i = 1; i < 256; ++i) {
    int l = Luminance(destColors->GetEntry(i));
    if (l > high) {
      high = l;
      brightest = BYTE(i);
    }
    if (l < low) {
      low = l;
      darkest = BYTE(i);
    }
  }
  for (int i = 1; i < 256; ++i) {
    const XColorQuad& c = src.GetEntry(i);
    if (IsWhite(c)) {
      r.table[i] = brightest;
    } else if (IsBlack(c)) {
      r.table[i] = darkest;
    } else {
      BYTE n = dest.NearestIndex(c);
      // Index 0 is reserved: source 0 maps to it and no other index may. If the nearest match for
      // source 7 is 0, entry 7 gets brightest instead.
      r.table[i] = n == 0 ? brightest : n;
    }
  }
  r.table[0] = 0;
  return r.table;
}

XImageCreators& ImageCreators() {
  static XImageCreators registry;
  return registry;
}

void RegisterImageType(XResType type, XImageCreators::Creator creator) {
  ImageCreators().Register(type, std::move(creator));
}

bool IsImageType(XResType type) { return ImageCreators().HasType(type); }

void RegisterStandardImageTypes() {
  // A type that already has a creator keeps it, so a second call changes nothing.
  if (!IsImageType('PCX '))
    RegisterImageType('PCX ', [](XResType type, LONG id) -> XImageResource* {
      return new XPcxResource(std::make_unique<XResource>(type, id));
    });
  if (!IsImageType('IMG '))
    RegisterImageType('IMG ', [](XResType type, LONG id) -> XImageResource* {
      return new XGcdImageResource(std::make_unique<XResource>(type, id));
    });
}

XImageResource* CreateImage(LONG id) {
  XImageResource* image = ImageCreators().Create(id);
  if (!image) throw CResourceException();
  return image;
}

// Switching back on leaves the identity in place until the next BuildColorRemap.
void SetImageColorRemap(bool on) {
  RemapState& r = Remap();
  r.on = on;
  if (!on) {
    r.Identity();
    r.built = false;
  }
}

bool GetImageColorRemap() { return Remap().on; }

const BYTE* GetImageColorRemapTable() { return Remap().table; }

XGcdRemapMemory& GcdRemapMemory() { return Remap().gcd; }

const XColors& LastRemapSourceColors() { return Remap().lastSource; }
