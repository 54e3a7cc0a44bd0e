// The resource manager: the one ordered list of registered fetchers, newest first, and the
// lookups over it. Every lookup asks the fetchers from the newest to the oldest and stops at the
// first that answers, so while a module is open "Win.elf" is asked before the module's own
// archive, and both before the art folder.
#pragma once
#include "framework/core/XString.h"
#include "framework/formats/XResType.h"
#include "framework/resources/XResourceFetcher.h"
#include "framework/resources/XResourceRef.h"
#include "platform/base/WinTypes.h"

#include <functional>
#include <string>

// Puts fetcher at the head of the list. The list takes over the caller's reference.
void RegisterFetcher(XResourceFetcher* fetcher);
// Takes the newest entry of fetcher out of the list and drops the list's reference on it. A
// fetcher that is not in the list is left alone.
void UnregisterFetcher(XResourceFetcher* fetcher);
// Unregisters every fetcher still registered, oldest first (the application's release).
void UnregisterAllFetchers();
// The fetcher at index (0 = newest); null when index is outside the list.
XResourceFetcher* GetFetcherAt(LONG index);
LONG GetFetcherCount();

// The reference of (type, id) from the newest fetcher that gives one; it stays owned by that
// fetcher's cache, and the caller takes a use on it (normally by making an XResource). None:
// the missing-resource alert (see below), then CResourceException.
XResourceRef* FetchResource(XResType type, LONG id);
bool ResourceExists(XResType type, LONG id);
// Size in bytes. None: CResourceException.
LONG GetResourceSize(XResType type, LONG id);
// Copies the whole resource into buffer, which must hold GetResourceSize bytes. None:
// CResourceException.
void ReadResource(XResType type, LONG id, BYTE* buffer);
// Makes every fetcher drop the references that only its cache holds (at every module close).
void PurgeAllFetcherCaches();

// The text of the missing-resource alert: "Unable to find or load a resource!", a line feed,
// then "ID: <id>, Type: <type as a decimal number>".
XString MissingResourceText(XResType type, LONG id);

// A resource as error texts name it: its type in single quotes and its id ("'PCX ' 999101").
std::string ResourceName(XResType type, LONG id);
// Called from a catch block of a CResourceException met while making (type, id): throws it
// again with the resource's name before its reason, so that a report says which resource is
// damaged. One without a reason (a missing resource, already alerted) passes on as it is.
[[noreturn]] void RethrowNamingResource(XResType type, LONG id);

// Where FetchResource shows the missing-resource alert: the application installs its alert
// (a message box with an OK button) while it exists. With no alert installed nothing is shown,
// and the exception is thrown all the same.
using XResourceAlert = std::function<void(const XString& text)>;
void SetResourceAlert(XResourceAlert alert);  // an empty function removes it
// The application's alert: the text in a message box with an OK button. The application
// installs it while it exists: SetResourceAlert(ShowResourceAlertInMessageBox).
void ShowResourceAlertInMessageBox(const XString& text);

// Installs an alert for the lifetime of a scope (tests).
class XScopedResourceAlert {
 public:
  explicit XScopedResourceAlert(XResourceAlert alert);
  ~XScopedResourceAlert();
  XScopedResourceAlert(const XScopedResourceAlert&) = delete;
  XScopedResourceAlert& operator=(const XScopedResourceAlert&) = delete;

 private:
  XResourceAlert previous_;
};
