// What benchmarks of the layers draw on, off the screen: the pixel-map palette (entry i the
// grey i), the standard picture types read without colour remapping, resources from a fetcher
// in memory, and a 640 by 480 layer pane in the top pane of a window without a view (its
// invalidation goes nowhere). The pane's layers are the caller's. Header only.
#pragma once
#include "framework/display/XLayerPane.h"
#include "framework/display/XSprite.h"
#include "framework/display/XTopPane.h"
#include "framework/display/XWindow.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/resources/XImageResource.h"
#include "framework/resources/XResourceManager.h"
#include "framework/resources/tests/MemoryFetcher.h"

#include <memory>
#include <vector>

class OffscreenStage {
 public:
  OffscreenStage() {
    std::vector<BYTE> rgb(768);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = BYTE(i / 3);
    palette_.CreateFromRGB(rgb.data());
    SetPixelMapPalette(&palette_);
    RegisterStandardImageTypes();
    SetImageColorRemap(false);
    fetcher = new MemoryFetcher;
    RegisterFetcher(fetcher);
    top_ = std::make_unique<XTopPane>(XTopPane::kKind, &window_, XRect(0, 0, 640, 480));
    pane = new XLayerPane(top_.get(), XRect(0, 0, 640, 480));
  }
  ~OffscreenStage() {
    top_.reset();
    DropIdleSprites();
    UnregisterAllFetchers();
    SetImageColorRemap(true);
    SetPixelMapPalette(nullptr);
  }
  OffscreenStage(const OffscreenStage&) = delete;
  OffscreenStage& operator=(const OffscreenStage&) = delete;

  MemoryFetcher* fetcher = nullptr;  // registered with the resource manager
  XLayerPane* pane = nullptr;        // owned by the top pane

 private:
  // A window without a view.
  class NullWindow : public XWindow {
   public:
    NullWindow() : XWindow(nullptr) {}
    using XWindow::Invalidate;
    void Invalidate(const XRect*) override {}
  };

  CPalId palette_;
  NullWindow window_;
  std::unique_ptr<XTopPane> top_;
};
