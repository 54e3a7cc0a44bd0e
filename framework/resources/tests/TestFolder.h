// A folder C:\TEST on a fresh temporary machine for the lifetime of a test. Paths are the
// program's Windows paths; Host gives where a file lives on the host.
#pragma once
#include "platform/testing/TestMachine.h"

#include <filesystem>
#include <string>

class TestFolder {
 public:
  explicit TestFolder(std::filesystem::path cdImage = {}) : machine_(std::move(cdImage)) {
    std::filesystem::create_directories(machine_.Host("C:\\TEST"));
  }

  platform::ScopedTestMachine& machine() { return machine_; }
  std::string Path() const { return "C:\\TEST"; }
  std::string File(const std::string& name) const { return "C:\\TEST\\" + name; }
  std::filesystem::path Host(const std::string& windowsPath) const { return machine_.Host(windowsPath); }
  void Write(const std::string& name, const std::string& bytes) const {
    machine_.WriteHostFile(File(name), bytes);
  }

 private:
  platform::ScopedTestMachine machine_;
};
