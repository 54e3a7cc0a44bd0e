// An application with a scripted module factory, and modules that log what they are asked.
#pragma once
#include "framework/display/XApplication.h"
#include "framework/resources/XResourceManager.h"
#include "platform/base/Exceptions.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

inline std::vector<std::string>& AppLog() {
  static std::vector<std::string> log;
  return log;
}

// A source that holds nothing; it stands for a module's archive in the fetcher list.
class EmptyFetcher : public XResourceFetcher {
 public:
  EmptyFetcher() : XResourceFetcher('Test') {}
  bool Has(XResType, LONG) override { return false; }
  LONG GetSize(XResType, LONG) override { return -1; }
  void Read(XResType, LONG, BYTE*) override {}
  XResourceRef* NewRef(XResType, LONG) override { throw CResourceException(); }
};

struct ModuleScript {
  int canOpen = 1;
  int canClose = 1;
  bool throwInOpen = false;
  bool registersArchive = false;  // registers a fetcher when opened, unregisters when deleted
};

class LoggingModule : public XModule {
 public:
  LoggingModule(XWindow* window, ModuleId id, ModuleScript script)
      : XModule(window, id), script_(script), name_(std::to_string(id)) {}
  ~LoggingModule() override {
    if (archive_ != nullptr) UnregisterFetcher(archive_);
    AppLog().push_back(name_ + ":deleted");
  }
  int CanOpen() override { return script_.canOpen; }
  int CanClose() override {
    AppLog().push_back(name_ + ":canClose");
    return script_.canClose;
  }
  void OpenResources() override {
    AppLog().push_back(name_ + ":resources");
    if (script_.registersArchive) {
      archive_ = new EmptyFetcher;
      RegisterFetcher(archive_);
    }
  }
  void OnOpen() override {
    AppLog().push_back(name_ + (IsFirstModuleOfRun() ? ":open first" : ":open"));
    if (script_.throwInOpen) throw CFileException(CFileException::fileNotFound, 2, name_ + ".elf");
  }
  void OnClose() override { AppLog().push_back(name_ + ":close"); }
  // Handles the small ids 1 to 99 (the tests' own commands); the rest go on down the chain.
  int OnCommand(LONG id, LPARAM) override {
    if (id < 1 || id > 99) return 0;
    AppLog().push_back(name_ + ":cmd" + std::to_string(id));
    return 1;
  }
  ModuleScript script_;
  std::string name_;
  XResourceFetcher* archive_ = nullptr;
};

class TestApp : public XApplication {
 public:
  std::map<ModuleId, ModuleScript> modules;  // the ids the factory knows
  std::function<void()> onInit;
  int factoryCalls = 0;
  std::vector<std::string> alerts;
  std::vector<int> alertAnswers;

  int Alert(const XString& text) override {
    alerts.push_back(text);
    const int r = XApplication::Alert(text);
    alertAnswers.push_back(r);
    return r;
  }

  std::unique_ptr<XModule> CreateModule(XWindow* window, ModuleId id) override {
    ++factoryCalls;
    auto it = modules.find(id);
    if (it == modules.end()) return nullptr;
    return std::make_unique<LoggingModule>(window, id, it->second);
  }
  void Init() override {
    XApplication::Init();
    if (onInit) onInit();
  }
};
