// The geometry models' tests' screen: a layer pane whose damage is noted, a static layer under
// an animation layer on it, a text environment whose default font is the models' label font
// (glyphs of known widths, widgets/text/tests/TextBoxFixture.h), pictures held in memory, on the
// headless backend and its virtual clock.
#pragma once
#include "framework/display/XAnimationLayer.h"
#include "framework/display/XStaticLayer.h"
#include "widgets/text/CTextEnvironment.h"
#include "widgets/text/tests/TextBoxFixture.h"

#include <memory>

namespace modeltest {

// The label font of the tests (the academy's id).
constexpr LONG kLabelFont = 380900;

class ModelLayersTest : public texttest::TextFixture {
 protected:
  ModelLayersTest() {
    auto headless = std::make_unique<platform::HeadlessBackend>(1000);
    backend = headless.get();
    platform::SetBackend(std::move(headless));
    AddFont(kLabelFont, texttest::BoxGlyphs(), texttest::kAscent, texttest::kDescent, texttest::kInk);
    pane = std::make_unique<texttest::DamagePane>(XRect(0, 0, 640, 480));
    still = new XStaticLayer(*pane, false, nullptr, nullptr);
    layer = new XAnimationLayer(*pane, false, still, nullptr);
    pane->SetLayers(layer);
    environment = std::make_unique<CTextEnvironment>(layer, pane.get(), kLabelFont);
    Settle();
  }
  ~ModelLayersTest() override {
    environment.reset();
    pane.reset();
  }

  // One tick of the layers; the damage they passed on.
  std::vector<XRect> Settle() {
    pane->TickLayers();
    return pane->TakeDamage();
  }

  platform::HeadlessBackend* backend = nullptr;
  std::unique_ptr<texttest::DamagePane> pane;
  XStaticLayer* still = nullptr;     // owned by the pane's layer chain
  XAnimationLayer* layer = nullptr;  // likewise
  std::unique_ptr<CTextEnvironment> environment;
};

}  // namespace modeltest
