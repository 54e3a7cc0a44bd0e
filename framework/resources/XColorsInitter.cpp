#include "framework/resources/XColorsInitter.h"

namespace {

XColorsInitterSource& Source() {
  static XColorsInitterSource source;
  return source;
}

}  // namespace

void SetColorsInitterSource(XColorsInitterSource source) { Source() = std::move(source); }

std::unique_ptr<XColorsInitter> CreateColorsInitter(LONG id) {
  if (!Source()) return nullptr;
  return Source()(id);
}
