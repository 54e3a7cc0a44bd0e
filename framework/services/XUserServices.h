// The users store, which the application shell keeps: whether a current user is chosen, and
// that user's name and folder. The shell installs its implementation (see XShellServices.h);
// until then there is no current user.
#pragma once
#include <string>

class XUserServices {
 public:
  virtual ~XUserServices() = default;

  virtual bool IsCurrentUserValid();
  virtual std::string GetCurrentUserFolder();
  virtual std::string GetCurrentUserName();
};

// Installs the users store's services (null: none). The installer keeps ownership.
void SetUserServices(XUserServices* services);

// The installed services' answers, or those of a program without users: no valid current
// user, empty name and folder.
bool IsCurrentUserValid();
std::string GetCurrentUserFolder();
std::string GetCurrentUserName();
