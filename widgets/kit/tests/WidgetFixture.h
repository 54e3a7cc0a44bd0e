// The tests of the widgets over the activity pane: an activity pane with an activity background
// under one animation layer on a top pane of the real view, a text environment with a font of
// known widths, pictures in memory, pooled sounds recorded, and the commands that reach the
// pane logged. Input goes to the pane as the window gives it; time is the headless backend's
// virtual clock, which the test moves on in ticks of the timers and the posted callbacks.
#pragma once
#include "KitFixture.h"
#include "framework/display/XAnimationLayer.h"
#include "framework/display/XPostedCallback.h"
#include "framework/display/XTimerMgr.h"
#include "framework/display/XTopPane.h"
#include "framework/display/XTracker.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/base/Clock.h"
#include "widgets/kit/SBackgroundLayer.h"
#include "widgets/kit/SKindaPane.h"
#include "widgets/text/CTextEnvironment.h"
#include "widgets/text/PixelMapLines.h"
#include "widgets/text/tests/TextFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace widgettest {

using kittest::CommandText;
using kittest::Log;

class CommandPane : public SKindaPane {
 public:
  CommandPane(XPane* parent, Log& log) : SKindaPane(parent, XRect(0, 0, 640, 480)), log_(log) {}
  int OnPaneCommand(LONG id, LPARAM) override {
    log_.push_back(CommandText(id));
    return 1;
  }

 private:
  Log& log_;
};

class RecordingSound : public kittest::SwitchSound {
 public:
  void PlayPooledSound(LONG id) override { pooled.push_back(id); }
  std::vector<LONG> pooled;
};

constexpr LONG kFont = 1309999;  // glyphs 'a'-'z' 4 wide (i 2), 'A'-'Z' 5 (W 9), digits 4, blank 3
constexpr BYTE kInk = 40;

class WidgetTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    SetSoundServices(&sounds);
    AddFont(kFont);
    MakeTop();
    pane = new CommandPane(top.get(), log);
    layer = new XAnimationLayer(*pane, false, new SBackgroundLayer, nullptr);
    pane->SetLayers(layer);
    environment = std::make_unique<CTextEnvironment>(layer, pane, kFont);
    DrainPostedCallbacks();
  }
  void TearDown() override {
    DeleteCurrentTracker();
    BeforeLayersGo();
    environment.reset();
    top.reset();
    DrainPostedCallbacks();
    KitTest::TearDown();
  }
  // What the test holds on the layers goes here, before the pane and the environment.
  virtual void BeforeLayersGo() {}

  void AddFont(LONG id) {
    const std::vector<XGlyphBitmap> glyphs = FontGlyphs();
    const XGlyphSheet sheet = BuildGlyphSheet(glyphs, 9, 2, kInk, 200, 256);
    std::vector<XPcxRgb> palette(256);
    for (int i = 0; i < 256; ++i) palette[std::size_t(i)] = {BYTE(i), BYTE(255 - i), BYTE(i / 2)};
    fetcher->Add('PCX ', id, EncodePcx(sheet.pixels.data(), sheet.width, sheet.width, sheet.height, 0, 0, palette));
    fetcher->Add('TEXT', id, std::vector<BYTE>(sheet.characters.begin(), sheet.characters.end()));
  }
  static std::vector<XGlyphBitmap> FontGlyphs() {
    std::vector<XGlyphBitmap> glyphs;
    const LONG rows = 12;
    for (char c = 'a'; c <= 'z'; ++c) glyphs.push_back(texttest::SolidGlyph(c, c == 'i' ? 2 : 4, rows));
    for (char c = 'A'; c <= 'Z'; ++c) glyphs.push_back(texttest::SolidGlyph(c, c == 'W' ? 9 : 5, rows));
    for (char c = '0'; c <= '9'; ++c) glyphs.push_back(texttest::SolidGlyph(c, 4, rows));
    glyphs.push_back(texttest::Glyph(' ', std::vector<std::string>(std::size_t(rows), "...")));
    return glyphs;
  }

  static XEvent At(LONG x, LONG y) {
    XEvent e;
    e.where = XPoint(x, y);
    e.flag = 1;
    return e;
  }
  static XEvent Key(int virtualKey, int character = 0) {
    XEvent e;
    e.where = XPoint(character, virtualKey);
    return e;
  }
  void Press(LONG x, LONG y) { pane->MouseDown(At(x, y)); }
  void MoveTo(LONG x, LONG y) { pane->MouseMove(At(x, y)); }
  void Release(LONG x, LONG y) {
    pane->MouseUp(At(x, y));
    DrainPostedCallbacks();
  }
  // Time moves on in steps of `tick` ms, each a tick of the timers and a drain of the posted
  // callbacks, as the message loop does.
  void Run(DWORD ms, DWORD tick = 10) {
    for (DWORD t = 0; t < ms; t += tick) {
      backend->Virtual().Advance(tick);
      TickAllTimers();
      DrainPostedCallbacks();
    }
  }
  DWORD Now() const { return timeGetTime(); }
  // The colour index the layers show at a point, after a tick.
  BYTE Shown(LONG x, LONG y) {
    pane->TickLayers();
    XPixelMapBits bits(layer->GetBuffer(), 1);
    return bits.Row(y)[x];
  }

  Log log;
  RecordingSound sounds;
  CommandPane* pane = nullptr;  // the top pane's
  XAnimationLayer* layer = nullptr;
  std::unique_ptr<CTextEnvironment> environment;
};

}  // namespace widgettest
