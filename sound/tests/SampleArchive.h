// The built CD image's sample archive as a resource source of a test machine, what
// "sndtool decode" makes of its sounds, and the captures of the platform's mixing stage read
// back.
#pragma once
#include "framework/formats/XWaveFile.h"
#include "framework/resources/XElfFetcher.h"
#include "framework/resources/XResourceManager.h"
#include "platform/testing/TestMachine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace soundtest {

inline std::vector<BYTE> ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The samples of a WAV file (its 'data' chunk); empty when it does not read.
inline std::vector<BYTE> WaveSamples(const std::filesystem::path& p, WAVEFORMATEX* format = nullptr) {
  const std::vector<BYTE> file = ReadBytes(p);
  XWaveChunks chunks;
  if (ReadWaveChunks(file, chunks) != MMSYSERR_NOERROR) return {};
  if (format) *format = chunks.format;
  return std::vector<BYTE>(file.begin() + chunks.dataOffset, file.begin() + chunks.dataOffset + chunks.dataSize);
}

class SampleArchive {
 public:
  SampleArchive() : machine_(NEBRIX_BINARY_DIR "/cd") {
    archive_ = NewElfFetcher("D:\\DATA\\SAMPLE.ELF");
    RegisterFetcher(archive_);  // the list takes it
    dir_ = std::filesystem::temp_directory_path() / ("sample-archive-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  ~SampleArchive() { std::filesystem::remove_all(dir_); }

  XElfFetcher& archive() { return *archive_; }
  // What the program plays of the sound: sndtool's decoding of the resource ('IMA ' first).
  std::vector<BYTE> Decoded(LONG id) {
    const XResType type = archive_->Has('IMA ', id) ? XResType('IMA ') : XResType('WAVE');
    std::vector<BYTE> resource(std::size_t(archive_->GetSize(type, id)));
    archive_->Read(type, id, resource.data());
    const std::filesystem::path in = dir_ / "in", out = dir_ / "out.wav";
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(resource.data()), std::streamsize(resource.size()));
    const std::string cmd = std::string(SNDTOOL_PATH) + " decode " + in.string() + " " + out.string();
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return WaveSamples(out);
  }

 private:
  platform::ScopedTestMachine machine_;
  XElfFetcher* archive_ = nullptr;
  std::filesystem::path dir_;
};

}  // namespace soundtest
