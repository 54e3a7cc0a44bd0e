// The makers of the Plaza's modules for the module factory, which the program target fills:
// the introduction movie (500001) today; the Plaza (500000) joins with its own code.
#pragma once
#include "shell/application/FModuleFactory.h"

namespace plaza {

void RegisterPlazaModules(FModuleFactory& factory);

}  // namespace plaza
