// What the tests of the saved-work files and their dialogs share: the shell's fixture with the
// users store started and "Ada" the current user, pixel maps with a palette of distinct
// colours, the sample work files (framework/formats/tests/samples/WorkSamples.h) and the
// texts of the file kinds that the activities offer.
#pragma once
#include "framework/core/XString.h"
#include "framework/formats/tests/samples/WorkSamples.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/tests/DistinctPalette.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/testing/HeadlessFixture.h"
#include "platform/base/Trace.h"
#include "platform/machine/ExeResources.h"
#include "platform/windows/Input.h"
#include "platform/windows/MessageQueue.h"
#include "platform/windows/Window.h"
#include "shell/workfiles/FFileKind.h"
#include "shell/users/SUserList.h"
#include "shell/tests/ShellFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace shell_tests {

// The kinds of the movie maker and the tessellation designer, with their texts.
inline constexpr UINT kReelixExtension = 6900, kReelixDescription = 6901;
inline constexpr UINT kIdeaExtension = 7002, kIdeaDescription = 7006;
inline constexpr UINT kTileExtension = 7000, kTileDescription = 7004;
inline constexpr UINT kBitmapExtension = 7003, kBitmapDescription = 7007;

inline FFileKind ReelixKind(int acceptByExtension = 1) {
  return FFileKind(0, work_samples::kKind, acceptByExtension, kReelixExtension, kReelixDescription);
}
inline FFileKind IdeaKind() { return FFileKind(3, work_samples::kOtherKind, 0, kIdeaExtension, kIdeaDescription); }
inline FFileKind TileKind() { return FFileKind(1, "TCS Tile Idea", 0, kTileExtension, kTileDescription); }
inline FFileKind BitmapKind() { return FFileKind(4, "", 0, kBitmapExtension, kBitmapDescription); }

// A fresh headless backend (its script, its clock) with the trace captured, for a test's length.
inline constexpr platform::testing::HeadlessOptions kTracedHeadless{.captureTrace = true};

class WorkFileFixture : public ShellFixture {
 protected:
  WorkFileFixture() {
    MakeDistinctPalette(palette_);
    SetPixelMapPalette(&palette_);
    StartUsers(0);
    GetUserList()->SetCurrentUser("Ada");
  }
  ~WorkFileFixture() override { SetPixelMapPalette(nullptr); }

  // The current user's folder and a file in it.
  XString Folder() const { return GetUserList()->GetCurrentUserFolder().Text(); }
  XString InFolder(const std::string& name) const { return Folder() + "\\" + name; }

  static std::string Sample(const char* name) {
    std::ifstream in(std::filesystem::path(NEBRIX_WORK_SAMPLES) / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Puts a sample into the machine under a Windows path.
  void PutSample(const char* name, const std::string& windowsPath) {
    const std::string bytes = Sample(name);
    ASSERT_FALSE(bytes.empty()) << name;
    machine_.WriteHostFile(windowsPath, bytes);
  }

  // A picture whose pixel (x, y) tells x and y apart (modulo 256).
  static std::unique_ptr<XPixelMap> Picture(LONG w, LONG h) {
    auto map = std::make_unique<XPixelMap>(XSize(w, h));
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) map->GetDib()->SetPixelXY(x, y, BYTE(x * 5 + y * 11));
    return map;
  }
  // The pixels of a map, rows from top to bottom.
  static std::string Pixels(const XPixelMap& map) {
    std::string out;
    const XSize s = map.GetSize();
    for (LONG y = 0; y < s.cy; ++y)
      for (LONG x = 0; x < s.cx; ++x) out.push_back(char(map.GetDib()->GetPixelXY(x, y)));
    return out;
  }
  static std::string SampleThumbnail() {
    const std::vector<BYTE> rows = work_samples::Thumbnail();
    return std::string(rows.begin(), rows.end());
  }

  // The trace lines of one kind.
  static std::vector<std::string> Lines(const std::string& kind) {
    std::vector<std::string> out;
    for (const std::string& l : platform::Trace::Captured()) {
      if (l.rfind(kind + " ", 0) == 0) out.push_back(l);
    }
    return out;
  }
  void Script(std::string verb, std::vector<std::string> args) {
    headless_.backend().PushCommand(platform::ScriptCommand{std::move(verb), std::move(args), 1});
  }
  void Answer(const std::string& answer) { headless_.backend().PushAnswer(answer); }

 private:
  platform::testing::ScopedHeadless headless_{kTracedHeadless};
  ScreenScope screen_{true};
  CPalId palette_;
  // The kinds' texts over the main program's string table.
  XScopedStringSource texts_{[](UINT id, XString& text) {
    static const std::map<UINT, XString> kinds = {
        {kReelixExtension, "RXV"}, {kReelixDescription, "Reelix File"},
        {kIdeaExtension, "TCS"},   {kIdeaDescription, "Idea"},
        {kTileExtension, "TTL"},   {kTileDescription, "Tile"},
        {kBitmapExtension, "BMP"}, {kBitmapDescription, "Windows Bitmap"},
    };
    if (auto it = kinds.find(id); it != kinds.end()) {
      text = it->second;
      return true;
    }
    if (auto found = platform::FindExeString(id)) {
      text = *found;
      return true;
    }
    return false;
  }};
};

}  // namespace shell_tests
