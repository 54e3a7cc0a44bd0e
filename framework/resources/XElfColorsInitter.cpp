/*
 * Reads a palette resource, applies the colour multipliers and writes the result into a colour
 * table; the registry at the end lets a resource type supply its own initialiser.
 */
#include "framework/resources/XElfColorsInitter.h"

#include "framework/resources/XColors.h"
#include "framework/formats/XPalFormat.h"
#include "framework/resources/XColorSettings.h"
#include "framework/resources/XResource.h"
#include "platform/base/Exceptions.h"

#include <string>

XElfColorsInitter::XElfColorsInitter(LONG paletteId)
    : m_data(std::make_unique<XResource>(kPalResType, paletteId)), m_paletteId(paletteId) {}

XElfColorsInitter::~XElfColorsInitter() = default;

int XElfColorsInitter::GetCount() {
  // The data pointer is used under the lock only. A negative size counts as 0, as the cast would
  // otherwise make it huge.
  XLocker lock(*m_data);
  return PalEntryCount(m_data->GetData(), std::size_t(m_data->GetSize() > 0 ? m_data->GetSize() : 0));
}

void XElfColorsInitter::Init(XColors& table) {
  // The multipliers are read anew on each call, so the same palette id can yield different colours
  // after a settings change.
  XColorMultipliers m = ReadColorMultipliers();
  XColorQuad work[256];
  int count;
  {
    XLocker lock(*m_data);
    const BYTE* data = m_data->GetData();
    const std::size_t size = std::size_t(m_data->GetSize() > 0 ? m_data->GetSize() : 0);
    count = ReadPalColors(data, size, m, work);
    // A table of no colours, or of a layout that holds none, would paint the program black:
    // it is damaged, and refused as such.
    const WORD layout = PalLayout(data, size);
    if (count == 0 || layout < 1 || layout > 4)
      throw CResourceException("colour table " + std::to_string(m_paletteId) + " holds no colours (" +
                               std::to_string(count) + " entries of layout " + std::to_string(layout) + ")");
  }
  // The colours are already copied into work, so the resource need not stay locked. Damaged data
  // throws before this point and leaves the table's entries untouched.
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
