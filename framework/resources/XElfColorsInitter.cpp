#include "framework/resources/XElfColorsInitter.h"

#include "framework/resources/XColors.h"
#include "framework/formats/XPalFormat.h"
#include "framework/resources/XColorSettings.h"
#include "framework/resources/XResource.h"

XElfColorsInitter::XElfColorsInitter(LONG paletteId)
    : m_data(std::make_unique<XResource>(kPalResType, paletteId)), m_paletteId(paletteId) {}

XElfColorsInitter::~XElfColorsInitter() = default;

int XElfColorsInitter::GetCount() {
  XLocker lock(*m_data);
  return PalEntryCount(m_data->GetData(), std::size_t(m_data->GetSize() > 0 ? m_data->GetSize() : 0));
}

void XElfColorsInitter::Init(XColors& table) {
  XColorMultipliers m = ReadColorMultipliers();
  XColorQuad work[256];
  int count;
  {
    XLocker lock(*m_data);
    count = ReadPalColors(m_data->GetData(), std::size_t(m_data->GetSize() > 0 ? m_data->GetSize() : 0), m,
                          work);
  }
  table.SetColors(work, count, DWORD(m_paletteId));
}

XResourceCreatorRegistry<XColorsInitter>& ColorsCreators() {
  static XResourceCreatorRegistry<XColorsInitter> registry;
  return registry;
}

void RegisterColorsType(XResType type, XResourceCreatorRegistry<XColorsInitter>::Creator creator) {
  ColorsCreators().Register(type, std::move(creator));
}

XColorsInitter* CreatePalColorsInitter(XResType, LONG id) { return new XElfColorsInitter(id); }
