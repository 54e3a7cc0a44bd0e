// The base's tests' fixture: the screen of the monitors' tests with the manager set up on it the
// way the academy sets it up, the segment kind registered as the angle and triangle kinds, and
// small tables read: formats with and without a monitor column (and a second format 1, which
// the first shadows), concrete specs, ranges and sets, options with and without layouts, two
// layouts; the background pictures and label pictures in memory.
#pragma once
#include "models/base/KModelManager.h"
#include "models/base/tests/SegmentKind.h"
#include "models/monitors/tests/ModelLayersFixture.h"

#include <string>

namespace modeltest {

// Lines end with a carriage return and a line feed, as the program's texts do.
inline std::string Table(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

constexpr BYTE kDrawColour = 244, kSecondColour = 162;
constexpr LONG kBackground = 382000, kSmallBackground = 382001, kLabel1 = 383001, kLabel2 = 383002;

class ModelTest : public ModelLayersTest {
 protected:
  ModelTest() {
    AddSolid(kBackground, 420, 120, 30);
    AddSolid(kSmallBackground, 104, 104, 31);
    AddSolid(kLabel1, 60, 20, 32);
    AddSolid(kLabel2, 45, 20, 33);
    KModelManager& m = KModelManager::GetManager();
    RegisterSegmentKind(m, kAngleKind);
    RegisterSegmentKind(m, kTriangleKind);
    m.SetStaticLayer(still);
    m.SetAnimationLayer(layer);
    m.SetPane(pane.get());
    m.ReadFormats(Table({"<angle", "{1 382000 10 8 214 112 220 8 400 112}", "{2 382001 0 0 104 104}",
                         "{1 382009 0 0 50 50}", "{3 382000 10 8 214 112 220 8 400 112}", ">"}));
    m.ReadSpecs(Table({"<angle", "{1 point 20 30}", "{2 point 80 60}", "{3 point 50 10}", "{4 point 10 90}",
                       "{9 range 2 4}", "{10 set 1 9 }", ">"}));
    m.ReadOptions(Table({"<angle", "{1 1 (1 2 ) 5}", "{2 0 (1 ) 6}", "{3 1 () 7}", "{4 1 (2 77 1 ) 8}", ">"}));
    m.ReadMonitorLayouts(Table({"<angle", "{1 383001 40 2 100 18 1}", "{2 383002 25 2 85 18 2}", ">"}));
    m.SetLabelTextStyle(kLabelFont);
    m.SetDrawColor(kDrawColour);
    m.SetSecondaryDrawColor(kSecondColour);
    m.SetEndpointPicture(380600);
    m.SetLockedEndpointPicture(380601);
  }
  ~ModelTest() override { KModelManager::DestroyManager(); }

  KModelManager& Manager() { return KModelManager::GetManager(); }

  // A model of a reference text ("angle 1 2 3").
  std::unique_ptr<KModel> Read(const std::string& reference) {
    const CTextBuffer text(reference.c_str());
    LONG position = 0;
    return Manager().CreateModel(text, position);
  }
  static SegmentModel& Segment(KModel& model) { return static_cast<SegmentModel&>(model); }
};

}  // namespace modeltest
