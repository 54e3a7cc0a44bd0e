/*
 * Registers under kIntroModule a maker that builds a new PMovieModule, owned by the caller, at
 * each call.
 */
#include "plaza/modules/PlazaModules.h"

#include "plaza/modules/PMovieModule.h"

namespace plaza {

void RegisterPlazaModules(FModuleFactory& factory) {
  factory.Register(kIntroModule, [](XWindow* window) -> std::unique_ptr<XModule> {
    return std::make_unique<PMovieModule>(window);
  });
}

}  // namespace plaza
