// The fixture of a content tool's tests: a temporary folder of the test's own (removed after
// it), files written into and read from it, and runs of the tool in-process with their output
// and errors kept.
#pragma once
#include "platform/base/WinTypes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class ToolTest : public ::testing::Test {
 public:
  using RunFunction = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

 protected:
  ToolTest(std::string tool, RunFunction run) : tool_(std::move(tool)), run_(run) {}

  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / (tool_ + "-XXXXXX")).string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  void WriteText(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  void Write(const std::string& name, const std::vector<BYTE>& bytes) const {
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::string ReadText(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::vector<BYTE> Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // Runs the tool; answers the exit code and keeps its output and errors.
  int Run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int rc = run_(args, out, err);
    out_ = out.str();
    err_ = err.str();
    return rc;
  }

  // The errors of the last run are one line that starts with the tool's name.
  void ExpectOneLineError() const {
    ASSERT_FALSE(err_.empty());
    EXPECT_EQ(err_.rfind(tool_ + ": ", 0), 0u) << err_;
    EXPECT_EQ(err_.find('\n'), err_.size() - 1) << err_;
  }

  // A word no error line may echo as it is: control bytes (an escape sequence among them) and a
  // megabyte of letters.
  static std::string HostileWord() { return std::string("\x01\x1b[2J") + std::string(1 << 20, 'z'); }
  // How an error shows it: escaped, cut at 60 characters.
  static std::string HostileWordShown() { return "\\x01\\x1B[2J" + std::string(55, 'z') + "..."; }

  // The last error is one short line that shows the hostile word cut and escaped.
  void ExpectHostileWordShownShort() const {
    ExpectOneLineError();
    EXPECT_NE(err_.find(HostileWordShown()), std::string::npos) << err_.substr(0, 300);
    EXPECT_LT(err_.size(), 300u);
    for (std::size_t i = 0; i + 1 < err_.size(); ++i)
      EXPECT_GE(static_cast<unsigned char>(err_[i]), 0x20u) << "a raw control byte at " << i;
  }

  std::filesystem::path dir_;
  std::string out_, err_;

 private:
  std::string tool_;
  RunFunction run_;
};
