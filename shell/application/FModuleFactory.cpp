/*
 * Keeps a map from module id to maker, filled through Register, which admits the ids of
 * IsProgramModuleId, and read by Create, which runs the maker for the window.
 */
#include "shell/application/FModuleFactory.h"

#include "shell/users/Activities.h"
#include "platform/base/Exceptions.h"

#include <new>

bool IsProgramModuleId(ModuleId id) {
  switch (id) {
    case kVertexiaModuleId:
    case kQuizzaraModuleId:
    case kReelixModuleId:
    case kPlazaModuleId:
    case kIntroMovieModuleId:
    case kGizmoloftModuleId:
    case kTessellationsModuleId:
      return true;
    default:
      return false;
  }
}

bool FModuleFactory::Register(ModuleId id, FModuleMaker maker) {
  if (!IsProgramModuleId(id) || !maker) return false;
  makers_[id] = std::move(maker);
  return true;
}

std::unique_ptr<XModule> FModuleFactory::Create(XWindow* window, ModuleId id) const {
  const auto it = makers_.find(id);
  if (it == makers_.end()) return nullptr;
  // Both out-of-memory exceptions, the standard one and the class library's, become null, the same
  // answer as for an id without a maker.
  try {
    return it->second(window);
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const CMemoryException&) {
    return nullptr;
  }
}
