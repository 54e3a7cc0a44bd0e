// The colour-initialiser registry and the initialiser of 'PAL ' resources.
#pragma once
#include "framework/resources/XColorsInitter.h"
#include "framework/formats/XResType.h"
#include "framework/resources/XResourceCreatorRegistry.h"

#include <memory>

class XResource;

inline constexpr XResType kPalResType = 'PAL ';

// Fills a colour table from the 'PAL ' resource of its id, brightened by the colour
// multipliers of the machine settings.
class XElfColorsInitter : public XColorsInitter {
 public:
  // Holds an XResource on ('PAL ', id); a missing palette shows the resource message and
  // throws.
  explicit XElfColorsInitter(LONG paletteId);
  ~XElfColorsInitter() override;

  // The entry count of the resource.
  int GetCount() override;
  // At most 256 entries through the multipliers; the palette id becomes the table's stamp.
  void Init(XColors& table) override;

 private:
  std::unique_ptr<XResource> m_data;
  LONG m_paletteId;
  DWORD m_reserved = 0;
};

// The registry XColors(id) asks (when no other initialiser source is installed).
XResourceCreatorRegistry<XColorsInitter>& ColorsCreators();
void RegisterColorsType(XResType type, XResourceCreatorRegistry<XColorsInitter>::Creator creator);
// The creator of 'PAL ' initialisers.
XColorsInitter* CreatePalColorsInitter(XResType type, LONG id);
