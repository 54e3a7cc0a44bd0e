/*
 * Each test machine lives in its own temporary folder and is the process's current machine while
 * its scope lasts. The constructor remembers the test machine installed before it, so nested
 * scopes must end in reverse order for each destructor to put the right one back. The file helpers
 * map Windows paths through the machine and throw when a path cannot be mapped or a file cannot be
 * opened.
 */
#include "platform/testing/TestMachine.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace platform {
namespace {
Machine*& Installed() {
  static Machine* installed = nullptr;
  return installed;
}
}  // namespace

ScopedTestMachine::ScopedTestMachine(fs::path cdImage) {
  std::string templ = (fs::temp_directory_path() / "nebrix-test-machine-XXXXXX").string();
  // mkdtemp fills in the six X's in place, so it needs a writable, null-terminated buffer.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) throw std::runtime_error("cannot make a temporary machine folder");
  root_ = buf.data();
  if (cdImage.empty()) {
    cdImage = root_ / "cd";
    fs::create_directories(cdImage);
  }
  machine_ = new Machine(root_, cdImage);
  previous_ = Installed();
  Installed() = machine_;
  SetMachine(machine_);
}

ScopedTestMachine::~ScopedTestMachine() {
  // The earlier machine goes back in before this one is deleted, so that nothing finds a deleted
  // machine as the current one.
  SetMachine(previous_);
  Installed() = previous_;
  delete machine_;
  std::error_code ec;
  fs::remove_all(root_, ec);
}

fs::path ScopedTestMachine::Host(std::string_view windowsPath) const {
  const MappedPath m = machine_->Map(windowsPath);
  if (!m.ok()) throw std::runtime_error("test machine: cannot map " + std::string(windowsPath));
  return m.host;
}

void ScopedTestMachine::WriteHostFile(std::string_view windowsPath,
                                      std::string_view contents) const {
  const fs::path host = Host(windowsPath);
  fs::create_directories(host.parent_path());
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  if (!out) throw std::runtime_error("test machine: cannot write " + host.string());
}

std::string ScopedTestMachine::ReadHostFile(std::string_view windowsPath) const {
  std::ifstream in(Host(windowsPath), std::ios::binary);
  if (!in) throw std::runtime_error("test machine: cannot read " + std::string(windowsPath));
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace platform
