// The program's one framework application object. It adds what the framework leaves to the
// product: the module factory, the program's folders (the data path as the application
// folder, the art folder of the published works), the users store, the start-up volume and
// the settings applied at start-up, and the first module.
#pragma once
#include "framework/core/XPath.h"
#include "framework/display/XApplication.h"
#include "shell/settings/FMachineServices.h"
#include "shell/application/FModuleFactory.h"
#include "shell/users/FUserServices.h"

class WPrefs;

class FApplication : public XApplication {
 public:
  // Saves the system wave-out volume as the start-up volume, becomes the program's
  // FApplication and installs the shell's answers about the machine and the users store for
  // the framework.
  FApplication();
  // Puts the start-up volume back; the framework's answers are its own again.
  ~FApplication() override;

  // The framework's Init (sound channels, InitPaths, InitUsers, resource types), then the
  // volume, movie folder, stereo and tool-tip settings, the default pointer, the low-memory
  // flag and the request of the first module: the introduction movie, or the Plaza when
  // "Skip Intro Movie" is set.
  void Init() override;
  // The framework's release of the shared resources, then the users store goes.
  void ReleaseResources() override;
  void ShutdownApp() { ReleaseResources(); }
  // The module of the id, made by the factory's table; null for an id the build has no
  // module for.
  std::unique_ptr<XModule> CreateModule(XWindow* window, ModuleId id) override;
  // The application folder becomes the data path of the start-up preferences.
  void InitPaths() override;
  // The framework's resource set-up: InitUsers (no program-wide archive is opened).
  void OpenResourceFile() override { InitUsers(); }
  // Builds the users store; the art folder becomes the folder that holds the user folders,
  // and a resource source on it (serving only the published works) is asked first.
  void InitUsers();

  FModuleFactory& GetModules() { return modules_; }
  const XFolderPath& GetArtFolder() const { return artFolder_; }
  // The start-up preferences used by InitPaths and Init (the program's own when not given).
  void SetStartupPrefs(const WPrefs* prefs) { prefs_ = prefs; }

 private:
  void ApplySoundSettings();
  void UseProgramPointer();
  void SetLowMemoryFlag();
  const WPrefs& Prefs();

  XFolderPath artFolder_;
  FModuleFactory modules_;
  FMachineServices machineServices_;
  FUserServices userServices_;
  const WPrefs* prefs_ = nullptr;
  std::unique_ptr<WPrefs> ownPrefs_;
};

// The program's FApplication, or null.
FApplication* GetFApplication();
// The folder of the published works: the application's art folder once InitUsers has run,
// else the folder that holds the user folders.
XFolderPath GetArtFolder();
