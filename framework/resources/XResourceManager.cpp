/*
 * Keeps the process-wide list of fetchers and answers lookups by walking it from index 0, the
 * newest. A fetcher must be registered before its resources can be found, and the list owns one
 * reference on it until it is unregistered. Lookups that find nothing throw CResourceException,
 * except ResourceExists, which answers false; FetchResource also calls the shared alert first.
 */
#include "framework/resources/XResourceManager.h"

#include "platform/base/Exceptions.h"
#include "platform/windows/MessageBox.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Index 0 is the newest fetcher. The list owns one reference on each entry.
std::vector<XResourceFetcher*>& Fetchers() {
  // Made on the first call, so that code running during static initialisation can already
  // register.
  static std::vector<XResourceFetcher*> fetchers;
  return fetchers;
}

XResourceAlert& Alert() {
  static XResourceAlert alert;
  return alert;
}

}  // namespace

void RegisterFetcher(XResourceFetcher* fetcher) {
  if (!fetcher) return;
  auto& list = Fetchers();
  list.insert(list.begin(), fetcher);
}

void UnregisterFetcher(XResourceFetcher* fetcher) {
  auto& list = Fetchers();
  auto it = std::find(list.begin(), list.end(), fetcher);
  if (it == list.end()) return;
  // Out of the list before the release, which may delete the fetcher; the list then holds no
  // dangling pointer.
  list.erase(it);
  fetcher->ReleaseReference();
}

void UnregisterAllFetchers() {
  auto& list = Fetchers();
  while (!list.empty()) UnregisterFetcher(list.back());
}

XResourceFetcher* GetFetcherAt(LONG index) {
  const auto& list = Fetchers();
  if (index < 0 || std::size_t(index) >= list.size()) return nullptr;
  return list[std::size_t(index)];
}

LONG GetFetcherCount() { return static_cast<LONG>(Fetchers().size()); }

XString MissingResourceText(XResType type, LONG id) {
  return "Unable to find or load a resource!\nID: " + std::to_string(id) +
         ", Type: " + std::to_string(type);
}

std::string ResourceName(XResType type, LONG id) {
  std::string text;
  // Where char is signed, bytes above 0x7F are negative and fall under the first test, so they
  // become question marks too.
  for (char c : ResTypeToText(type)) text += (c < 0x20 || c > 0x7E) ? '?' : c;
  return "'" + text + "' " + std::to_string(id);
}

void RethrowNamingResource(XResType type, LONG id) {
  try {
    throw;
  } catch (const CResourceException& e) {
    const std::string why = e.GetErrorMessage();
    const std::string name = ResourceName(type, id);
    // A reason that already begins with this name passes on unchanged, so nested handlers for one
    // resource do not write the name twice.
    if (why.empty() || why.rfind(name, 0) == 0) throw;
    throw CResourceException(name + ": " + why);
  }
}

XResourceRef* FetchResource(XResType type, LONG id) {
  // By index: a fetcher's answer may change nothing in the list, but never trust an iterator
  // across calls into code that can register.
  for (LONG i = 0; XResourceFetcher* f = GetFetcherAt(i); ++i) {
    if (!f->Has(type, id)) continue;
    // A fetcher that has the resource but gives a null reference is passed over, and the next
    // older one is asked.
    if (XResourceRef* ref = f->GetRef(type, id)) return ref;
  }
  if (const XResourceAlert& alert = Alert()) alert(MissingResourceText(type, id));
  throw CResourceException();
}

bool ResourceExists(XResType type, LONG id) {
  for (LONG i = 0; XResourceFetcher* f = GetFetcherAt(i); ++i)
    if (f->Has(type, id)) return true;
  return false;
}

LONG GetResourceSize(XResType type, LONG id) {
  for (LONG i = 0; XResourceFetcher* f = GetFetcherAt(i); ++i) {
    if (!f->Has(type, id)) continue;
    const LONG size = f->GetSize(type, id);
    if (size >= 0) return size;
  }
  throw CResourceException();
}

void ReadResource(XResType type, LONG id, BYTE* buffer) {
  for (LONG i = 0; XResourceFetcher* f = GetFetcherAt(i); ++i) {
    if (!f->Has(type, id)) continue;
    f->Read(type, id, buffer);
    return;
  }
  throw CResourceException();
}

void PurgeAllFetcherCaches() {
  for (LONG i = 0; XResourceFetcher* f = GetFetcherAt(i); ++i) f->PurgeCache();
}

void SetResourceAlert(XResourceAlert alert) { Alert() = std::move(alert); }

void ShowResourceAlertInMessageBox(const XString& text) { AfxMessageBox(text, MB_OK); }

// Scopes must end in the reverse order of their making, because each puts back the alert it found.
XScopedResourceAlert::XScopedResourceAlert(XResourceAlert alert) : previous_(Alert()) {
  Alert() = std::move(alert);
}

XScopedResourceAlert::~XScopedResourceAlert() { Alert() = std::move(previous_); }
