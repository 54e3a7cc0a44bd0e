// The module factory's table: which class each of the program's module ids makes. The shell
// lies below the Plaza and the activities, so it cannot name their classes; the program fills
// the table with the modules its build has (each activity registers the maker of its module),
// and an id whose module is not in the build stays unknown: the factory makes nothing for it,
// never a stand-in.
#pragma once
#include "framework/display/XModule.h"

#include <functional>
#include <map>
#include <memory>

class XWindow;

using FModuleMaker = std::function<std::unique_ptr<XModule>(XWindow* window)>;

// The seven module ids of the program: 200000, 300000, 400000, 500000, 500001, 600000, 700000.
bool IsProgramModuleId(ModuleId id);

class FModuleFactory {
 public:
  // Registers the maker of one of the program's module ids (replacing an earlier one); any
  // other id, or an empty maker, is refused (false).
  bool Register(ModuleId id, FModuleMaker maker);
  bool Has(ModuleId id) const { return makers_.count(id) != 0; }
  // A new module for the window, or null for an id without maker or when memory runs out; an
  // exception of the module's constructor passes on.
  std::unique_ptr<XModule> Create(XWindow* window, ModuleId id) const;

 private:
  std::map<ModuleId, FModuleMaker> makers_;
};
