/*
 * Looks up a dialog resource by number or by name and parses its bytes into a template, with one
 * shared step that turns every caught template error into an empty result.
 */
#include "platform/dialogs/DialogResources.h"

#include "platform/machine/ExeResources.h"

#include <cstdio>

namespace platform {
namespace {

std::optional<DialogTemplate> FromResource(const ExeResource* r, const std::string& name) {
  // A resource that is not found gives no message; only one that fails to parse is reported.
  if (!r) return std::nullopt;
  try {
    return ReadDialogTemplate(std::string_view(reinterpret_cast<const char*>(r->data), r->size));
  } catch (const DialogTemplateError& e) {
    std::fprintf(stderr, "dialog %s: %s\n", name.c_str(), e.what());
    return std::nullopt;
  }
}

}  // namespace

std::optional<DialogTemplate> LoadDialogTemplate(UINT id) {
  return FromResource(FindExeResource(ExeResType::Dialog, id), std::to_string(id));
}

std::optional<DialogTemplate> LoadDialogTemplate(std::string_view name) {
  return FromResource(FindExeResource(ExeResType::Dialog, name), std::string(name));
}

}  // namespace platform
