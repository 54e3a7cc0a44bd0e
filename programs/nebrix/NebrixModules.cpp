#include "programs/nebrix/NebrixModules.h"

#include "plaza/modules/PlazaModules.h"
#include "shell/application/FModuleFactory.h"

// The Plaza's modules (today the introduction, 500001); the Plaza itself (500000) and the
// activities register theirs here as their libraries join the program.
void RegisterProgramModules(FModuleFactory& modules) { plaza::RegisterPlazaModules(modules); }
