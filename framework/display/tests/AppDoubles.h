// An application with a scripted module factory, and modules that log what they are asked.
#pragma once
#include "framework/display/XApplication.h"
#include "platform/Exceptions.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

inline std::vector<std::string>& AppLog() {
  static std::vector<std::string> log;
  return log;
}

struct ModuleScript {
  int canOpen = 1;
  int canClose = 1;
  bool throwInOpen = false;
};

class LoggingModule : public XModule {
 public:
  LoggingModule(XWindow* window, ModuleId id, ModuleScript script)
      : XModule(window, id), script_(script), name_(std::to_string(id)) {}
  ~LoggingModule() override { AppLog().push_back(name_ + ":deleted"); }
  int CanOpen() override { return script_.canOpen; }
  int CanClose() override {
    AppLog().push_back(name_ + ":canClose");
    return script_.canClose;
  }
  void OpenResources() override { AppLog().push_back(name_ + ":resources"); }
  void OnOpen() override {
    AppLog().push_back(name_ + ":open");
    if (script_.throwInOpen) throw CFileException(CFileException::fileNotFound, 2, name_ + ".elf");
  }
  void OnClose() override { AppLog().push_back(name_ + ":close"); }
  ModuleScript script_;
  std::string name_;
};

class TestApp : public XApplication {
 public:
  std::map<ModuleId, ModuleScript> modules;  // the ids the factory knows
  std::function<void()> onInit;
  int factoryCalls = 0;

  XModule* CreateModule(XWindow* window, ModuleId id) override {
    ++factoryCalls;
    auto it = modules.find(id);
    if (it == modules.end()) return nullptr;
    return new LoggingModule(window, id, it->second);
  }
  void Init() override {
    XApplication::Init();
    if (onInit) onInit();
  }
};
