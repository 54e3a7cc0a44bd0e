// The shell's answers to what the framework asks of the users store (XUserServices): the
// current user of the one store, whose folder holds the per-user settings file. The
// application object installs it; tests of the store install one of their own.
#pragma once
#include "framework/services/XUserServices.h"

class FUserServices : public XUserServices {
 public:
  bool IsCurrentUserValid() override;
  std::string GetCurrentUserFolder() override;
  std::string GetCurrentUserName() override;
};
