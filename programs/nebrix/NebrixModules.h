// The modules of this build, registered in the application's module factory by id. An id the
// build has no module for stays unknown: asked for, it is reported and nothing opens.
#pragma once

class FModuleFactory;

void RegisterProgramModules(FModuleFactory& modules);
