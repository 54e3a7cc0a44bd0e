/*
 * Routes a palette id to an installed source or else to the registry; an installed source's null
 * answer is final, without a registry lookup.
 */
#include "framework/resources/XColorsInitter.h"

#include "framework/resources/XElfColorsInitter.h"

namespace {

XColorsInitterSource& Source() {
  static XColorsInitterSource source;
  return source;
}

}  // namespace

void SetColorsInitterSource(XColorsInitterSource source) { Source() = std::move(source); }

std::unique_ptr<XColorsInitter> CreateColorsInitter(LONG id) {
  if (Source()) return Source()(id);
  return std::unique_ptr<XColorsInitter>(ColorsCreators().Create(id));
}
