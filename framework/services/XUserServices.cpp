/*
 * Routes the free user functions to the installed object, or to one shared plain XUserServices
 * when none is installed, so no caller needs a null check. The base methods therefore double as
 * the answers without a user.
 */
#include "framework/services/XUserServices.h"

namespace {

XUserServices* g_installed = nullptr;

XUserServices& Services() {
  static XUserServices none;
  return g_installed ? *g_installed : none;
}

}  // namespace

bool XUserServices::IsCurrentUserValid() { return false; }
std::string XUserServices::GetCurrentUserFolder() { return {}; }
std::string XUserServices::GetCurrentUserName() { return {}; }

void SetUserServices(XUserServices* services) { g_installed = services; }

bool IsCurrentUserValid() { return Services().IsCurrentUserValid(); }
std::string GetCurrentUserFolder() { return Services().GetCurrentUserFolder(); }
std::string GetCurrentUserName() { return Services().GetCurrentUserName(); }
