#include "programs/nebrix/NebrixModules.h"

#include "shell/FModuleFactory.h"

// The introduction (500001), the Plaza (500000) and the activities register their modules here
// as their libraries join the program.
void RegisterProgramModules(FModuleFactory&) {}
