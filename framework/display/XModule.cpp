#include "framework/display/XModule.h"

#include "framework/display/XAnimationLayer.h"
#include "framework/display/XApplication.h"
#include "framework/display/XBackgroundLayer.h"
#include "framework/display/XLayer.h"
#include "framework/display/XLayerPane.h"
#include "framework/services/XAppPaletteServices.h"
#include "framework/services/XMainWindowServices.h"
#include "framework/display/XSprite.h"
#include "framework/services/XSoundServices.h"
#include "framework/display/XStaticLayer.h"
#include "framework/display/XTopPane.h"
#include "framework/display/XWindow.h"
#include "framework/graphics/CPalAnim.h"
#include "framework/graphics/XCursorSaver.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/resources/XAnimSet.h"
#include "framework/resources/XColors.h"
#include "framework/resources/XImageResource.h"
#include "framework/resources/XResourceManager.h"
#include "platform/gdi/Bitmap.h"
#include "platform/windows/Cursor.h"
#include "platform/base/Clock.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Trace.h"

#include <exception>
#include <utility>

namespace {
bool g_firstModule = true;
constexpr int kScreenFadeMs = 500;

const RGBQUAD* AsRgbQuads(const XColorQuad* entries) {
  static_assert(sizeof(RGBQUAD) == sizeof(XColorQuad));
  return reinterpret_cast<const RGBQUAD*>(entries);
}

// Runs one step of a teardown: a class-library exception is swallowed, any other is kept
// (the first one only) for the caller to pass on once every step has run.
template <class Step>
void RunGuarded(std::exception_ptr& pending, Step&& step) {
  try {
    std::forward<Step>(step)();
  } catch (const CException&) {
    // The step failed; the rest of the teardown still runs.
  } catch (...) {
    if (!pending) pending = std::current_exception();
  }
}
// The trace line of a fade that ran: the module, where the palette went (black, or the
// module's colours) and the times the fade began and ended.
void TraceFade(ModuleId id, const char* to, DWORD start) {
  platform::Trace::Line("fade", {{"module", std::to_string(id)},
                                 {"to", to},
                                 {"start", std::to_string(start)},
                                 {"end", std::to_string(timeGetTime())}});
}
}  // namespace

bool XModule::IsFirstModuleOfRun() { return g_firstModule; }
void XModule::ResetFirstModuleOfRun() { g_firstModule = true; }

XModule::XModule(XWindow* window, ModuleId id)
    : XCmdTarget(GetApplication()), moduleId_(id), window_(window) {
  if (window_ != nullptr) window_->SetNextTarget(this);
}

XModule::~XModule() {
  ForgetLayers();
  // The window outlives every module: it must not route commands to a deleted one.
  if (window_ != nullptr && window_->GetNextTarget() == this) window_->SetNextTarget(GetApplication());
}

void XModule::Open() {
  try {
    XCursorSaver cursor(IDC_WAIT);
    SetImageColorRemap(true);
    const bool first = g_firstModule;
    if (!first) FadeOut();
    if (!resourcesOpen_) {
      OpenResources();
      resourcesOpen_ = true;
    }
    SizeWindowToLayout();
    InstallPalette();
    topPane_ = CreateTopPane(window_);
    if (topPane_ != nullptr) topPane_->Open();
    CreateLayers();
    // The window's commands reach this module (again, after a roll-back to it).
    if (window_ != nullptr) window_->SetNextTarget(this);
    SetCommandTarget(this);
    OnOpen();
    opened_ = 1;
    AfterOnOpen();
    OnBeforeFadeIn();
    static const RGBQUAD kBlack[256]{};
    SetPaletteColors(kBlack, 256, false);
    // Everything drawn into the layer buffers once, without a repaint, while the screen is
    // black.
    if (XLayerPane* pane = AnimationLayerPane()) {
      const bool autoUpdate = pane->GetAutoUpdate();
      pane->SetAutoUpdate(false);
      try {
        pane->TickLayers();
      } catch (...) {
        pane->SetAutoUpdate(autoUpdate);
        throw;
      }
      pane->SetAutoUpdate(autoUpdate);
    }
    if (first) {
      g_firstModule = false;
      StartScreenFade();
    }
    FadeIn();
    InstallPalette();
    OnAfterOpen();
  } catch (...) {
    // A fade still up, whichever step failed, ends before the close.
    if (fade_ != nullptr) {
      try {
        FinishScreenFade(nullptr);
      } catch (...) {
        // The failure of the open is the one that passes on.
      }
    }
    try {
      Close();
    } catch (...) {
      // The first failure is the one that passes on.
    }
    throw;
  }
  if (XLayerPane* pane = AnimationLayerPane()) {
    pane->InvalidateLayers();
    pane->UpdateNow();
  }
}

void XModule::Close() {
  XCursorSaver cursor(IDC_WAIT);
  std::exception_ptr pending;
  RunGuarded(pending, [this] { BeforeClose(); });
  RunGuarded(pending, [this] {
    if (IsInCommandChain()) SetCommandTarget(GetApplication());
  });
  RunGuarded(pending, [this] { OnClose(); });
  // The window stops routing input and paints to the pane tree, and the tree goes with its
  // layers and the timers they run, whatever the steps before did.
  if (window_ != nullptr) window_->SetRootPane(nullptr);
  RunGuarded(pending, [this] { topPane_.reset(); });
  ForgetLayers();
  RunGuarded(pending, [] { DropIdleSprites(); });
  RunGuarded(pending, [] { FreeUnusedSoundRefs(); });
  RunGuarded(pending, [] { ReleaseCachedSets(); });
  RunGuarded(pending, [] { PurgeAllFetcherCaches(); });
  RunGuarded(pending, [this] { FreePalette(); });
  // An override that failed to free it: the table still goes with the module's close.
  palette_.reset();
  // A fade left running by a failed open or palette change ends with the close.
  RunGuarded(pending, [this] { fade_.reset(); });
  opened_ = 0;
  if (pending) std::rethrow_exception(pending);
}

void XModule::SetPalette(std::unique_ptr<XColors> colours, int fade) {
  if (colours == nullptr) return;
  if (fade == 0 && palette_ != nullptr && CompareColors(*palette_, *colours) == 0) return;
  palette_ = std::move(colours);
  if (fade != 0) {
    FadeOut();
    try {
      InstallPalette();
    } catch (...) {
      FinishScreenFade(palette_.get());
      throw;
    }
    FadeIn();
  } else {
    InstallPalette();
  }
}

void XModule::FreePalette() { palette_.reset(); }

void XModule::InstallPalette() {
  if (palette_ == nullptr) return;
  const int count = palette_->GetCount();
  SetPaletteColors(count > 0 ? AsRgbQuads(palette_->GetEntries()) : nullptr, count > 0 ? count : 0,
                   false);
}

void XModule::SizeWindowToLayout() {
  palette_ = CreatePalette();
  InstallPalette();
  SetPixelMapPalette(GetAppPalette());
  if (window_ == nullptr || window_->GetView() == nullptr) return;
  const RECT client = window_->GetView()->ClientRect();
  const XSize size = GetLayoutSize(XSize(client.right - client.left, client.bottom - client.top));
  ResizeView(size);
}

void XModule::ResizeView(const XSize& size) {
  platform::Window* view = window_ != nullptr ? window_->GetView() : nullptr;
  if (view == nullptr) return;
  // The platform's views have no border of their own: the window rectangle with that client
  // area is the client rectangle itself.
  if (view->Parent() != nullptr && ResizeParentFrame(size.cx, size.cy)) return;
  const RECT at = view->WindowRect();
  const RECT sized{at.left, at.top, at.left + size.cx, at.top + size.cy};
  if (sized.right != at.right || sized.bottom != at.bottom) view->Move(sized, true);
}

std::unique_ptr<XTopPane> XModule::CreateTopPane(XWindow* window) {
  if (window == nullptr) return nullptr;
  XSize client;
  if (window->GetView() != nullptr) {
    const RECT r = window->GetView()->ClientRect();
    client = XSize(r.right - r.left, r.bottom - r.top);
  }
  const XSize size = GetLayoutSize(client);
  return std::make_unique<XTopPane>(XTopPane::kKind, window, XRect(0, 0, size.cx, size.cy));
}

void XModule::CreateLayers() {
  XLayerPane* pane = GetLayerPane(topPane_.get());
  if (pane == nullptr) return;
  pane->Open();
  if (XBufferedLayer* top = MakeLayerChain(*pane)) pane->SetLayers(top);
}

XBufferedLayer* XModule::MakeLayerChain(XLayerPane& pane) {
  // A layer whose buffer cannot be made deletes the chain below it as it fails, so nothing
  // leaks on the way.
  auto* background = new XBackgroundLayer(nullptr, nullptr);
  auto* still = new XStaticLayer(pane, false, background, nullptr);
  auto* animation = new XAnimationLayer(pane, true, still, nullptr);
  SetLayers(background, still, animation);
  return animation;
}

XLayerPane* XModule::AnimationLayerPane() const {
  return animationLayer_ != nullptr ? animationLayer_->GetPane() : nullptr;
}

void XModule::SetLayers(XLayer* background, XLayer* still, XLayer* animation) {
  backgroundLayer_ = background;
  staticLayer_ = still;
  animationLayer_ = animation;
}

void XModule::ForgetLayers() { SetLayers(nullptr, nullptr, nullptr); }

void XModule::StartScreenFade() {
  fade_.reset();
  if (window_ == nullptr || window_->GetView() == nullptr) return;  // no screen to fade
  fade_ = std::make_unique<XScreenFade>(window_->GetView(), kScreenFadeMs);
}

bool XModule::IsFadeRunning() const {
  return fade_ != nullptr && fade_->GetFader() != nullptr && fade_->GetFader()->HasRun();
}

void XModule::FadeOut() {
  const DWORD start = timeGetTime();
  StartScreenFade();
  if (IsFadeRunning()) TraceFade(moduleId_, "black", start);
}

void XModule::FadeIn() {
  const bool running = IsFadeRunning();
  const DWORD start = timeGetTime();
  FinishScreenFade(palette_.get());
  if (running) TraceFade(moduleId_, "colours", start);
}

void XModule::FinishScreenFade(const XColors* target) {
  std::unique_ptr<XScreenFade> fade = std::move(fade_);
  if (fade != nullptr && fade->GetFader() != nullptr) {
    if (target != nullptr && target->GetCount() > 0) {
      fade->GetFader()->SetTargetColors(AsRgbQuads(target->GetEntries()), target->GetCount());
    }
    fade.reset();  // updates the window while black, then fades in
    return;
  }
  fade.reset();
  if (window_ != nullptr) window_->Update();
}

int XModule::CanOpen() { return 1; }
int XModule::CanClose() { return 1; }
void XModule::OnOpen() {}
void XModule::OnClose() {}
void XModule::OnBeforeFadeIn() {}
void XModule::OnAfterOpen() {}
XSize XModule::GetLayoutSize(const XSize& current) { return current; }
XLayerPane* XModule::GetLayerPane(XTopPane*) { return nullptr; }
std::unique_ptr<XColors> XModule::CreatePalette() { return nullptr; }
void XModule::OpenResources() {}
std::string XModule::GetName() { return {}; }
void XModule::AfterOnOpen() {}
void XModule::BeforeClose() {}
int XModule::CanBecomeTarget() { return 1; }
