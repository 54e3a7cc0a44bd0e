/*
 * Forwards each question to the namespace shell function of the same name; without the qualifier
 * the methods would call themselves.
 */
#include "shell/users/FUserServices.h"

#include "shell/users/SUserList.h"

bool FUserServices::IsCurrentUserValid() { return shell::IsCurrentUserValid(); }
std::string FUserServices::GetCurrentUserFolder() { return shell::GetCurrentUserFolder(); }
std::string FUserServices::GetCurrentUserName() { return shell::GetCurrentUserName(); }
