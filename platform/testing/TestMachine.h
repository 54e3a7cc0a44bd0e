// A fresh machine in a temporary folder for the lifetime of a scope: tests that touch files,
// the registry or the profile use one, so that they never see the real machine folder.
//
//   platform::ScopedTestMachine m;                  // C: empty, D: an empty CD folder
//   platform::ScopedTestMachine m(NEBRIX_BINARY_DIR "/cd");  // D: holds the built CD image
//   m.WriteHostFile("C:\\DATA\\A.TXT", "abc");      // prepare files through Windows paths
#pragma once
#include "platform/machine/Machine.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class ScopedTestMachine {
 public:
  // `cdImage` empty: drive D: is an empty folder "cd" inside the temporary machine.
  explicit ScopedTestMachine(std::filesystem::path cdImage = {});
  ~ScopedTestMachine();
  ScopedTestMachine(const ScopedTestMachine&) = delete;
  ScopedTestMachine& operator=(const ScopedTestMachine&) = delete;

  Machine& machine() { return *machine_; }
  const std::filesystem::path& Root() const { return root_; }
  // The host path of a Windows path on this machine (for checking what a test wrote).
  std::filesystem::path Host(std::string_view windowsPath) const;
  // Writes a file (making its folders) and reads one, both through Windows paths.
  void WriteHostFile(std::string_view windowsPath, std::string_view contents) const;
  std::string ReadHostFile(std::string_view windowsPath) const;

 private:
  std::filesystem::path root_;
  Machine* machine_ = nullptr;
  Machine* previous_ = nullptr;
};

}  // namespace platform
