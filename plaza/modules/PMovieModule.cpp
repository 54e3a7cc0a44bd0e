/*
 * Runs the introduction as a module: a full-screen background pane holds a viewer pane that plays
 * one clip, and the module then requests the next module. CreateLayers builds both panes and
 * OnAfterOpen starts the clip. The panes keep no pointer to the module; they reach whichever
 * module is current through three commands, which OnCommand handles. A key, a press and the clip's
 * end therefore all finish in RequestModule(kPlazaModule).
 */
#include "plaza/modules/PMovieModule.h"

#include "framework/display/XAnimationLayer.h"
#include "framework/display/XApplication.h"
#include "framework/display/XPostedCallback.h"
#include "framework/display/XTopPane.h"
#include "framework/display/XWindow.h"
#include "framework/graphics/XCursorSaver.h"
#include "framework/resources/XColors.h"
#include "framework/resources/XImageResource.h"
#include "framework/services/XMainWindowServices.h"
#include "platform/base/Exceptions.h"
#include "widgets/kit/SBackgroundLayer.h"

namespace plaza {
namespace {

// With now set, the handler has run before this returns; otherwise the command is queued and the
// calling pane method finishes first. Without a current module the command is dropped.
void ToCurrentModule(LONG command, bool now) {
  XModule* module = GetCurrentModule();
  if (!module) return;
  if (now) {
    module->SendCommand(command, 0);
  } else {
    PostCommand(module, command);
  }
}

}  // namespace

// ---- the movie pane ---------------------------------------------------------------------------

PMoviePane::PMoviePane(XPane* parent, const XRect& frame) : XLayerPane(parent, frame) { SetKind(kKind); }

XAnimationLayer* PMoviePane::MakeLayers() {
  // The background under a buffered layer that composes it for the pane; the chain is the
  // pane's from here on.
  background_ = new SBackgroundLayer;
  auto* top = new XAnimationLayer(*this, true, background_, nullptr);
  SetLayers(top);
  return top;
}

PMoviePane::~PMoviePane() = default;

int PMoviePane::OnMouseDown(const XEvent&) {
  ToCurrentModule(kCmdGrok, false);
  return 1;
}

// ---- the viewer -------------------------------------------------------------------------------

PMovieViewer::PMovieViewer(XPane* parent, const XRect& frame) : XMoviePane(kKind, parent, frame) {}

// Sent rather than posted, so that the module clears viewer_ while this object still exists; a
// queued command would leave a dangling pointer in the meantime.
PMovieViewer::~PMovieViewer() { ToCurrentModule(kCmdZugGone, true); }

int PMovieViewer::Play() {
  if (XPane* parent = GetParent()) parent->UpdateNow();
  try {
    // Only the first play creates the movie; a play after ResumeAfterAdultDialog reuses it.
    if (!GetMovie()) SetMovie(std::make_unique<XPaneMovie>(kIntroClip, this, XMovie::kFitPane));
    return XMoviePane::Play();
  } catch (const CException& e) {
    // A clip that cannot be played (missing, damaged) is said so, with its reason, and the
    // introduction ends as at the clip's end.
    if (!ReportException(e, false)) throw;
    if (notify_) ToCurrentModule(kCmdZugEnd, false);
    return 0;
  }
}

// With notify_ at 0, an end event raised during the base's stop posts no kCmdZugEnd; otherwise
// suspending or deactivating could move on to the Plaza.
void PMovieViewer::Stop() {
  notify_ = 0;
  XMoviePane::Stop();
  notify_ = 1;
}

void PMovieViewer::OnMovieEvent(int event) {
  if (notify_ && event == XMovie::kEnded) ToCurrentModule(kCmdZugEnd, false);
}

// ---- the module -------------------------------------------------------------------------------

PMovieModule::PMovieModule(XWindow* window) : FBaseModule(window, kIntroModule) {}

PMovieModule::~PMovieModule() = default;

void PMovieModule::StopMovie() {
  if (viewer_) viewer_->Stop();
}

int PMovieModule::OnCommand(LONG id, LPARAM data) {
  if (id == kCmdGrok) {
    StopMovie();
    if (viewer_) viewer_->SetVisible(false);
    if (XWindow* window = GetWindow()) window->Update();
    if (XApplication* app = GetApplication()) app->RequestModule(kPlazaModule);
    return 1;
  }
  if (id == kCmdZugEnd) {
    if (XApplication* app = GetApplication()) app->RequestModule(kPlazaModule);
    return 1;
  }
  if (id == kCmdZugGone) {
    viewer_ = nullptr;
    return 1;
  }
  return FBaseModule::OnCommand(id, data);
}

int PMovieModule::OnKeyDown(XEvent&) {
  PostCommand(this, kCmdGrok);
  StopMovie();
  return 1;
}

void PMovieModule::OnOpen() {
  FBaseModule::OnOpen();
  ForceHideCursor();
}

// Only moviePane_ is cleared here; viewer_ is left to kCmdZugGone from the viewer's destructor.
void PMovieModule::OnClose() {
  FBaseModule::OnClose();
  ForceShowCursor();
  moviePane_ = nullptr;
}

void PMovieModule::OnAfterOpen() {
  FBaseModule::OnAfterOpen();
  if (viewer_) viewer_->Play();
}

std::unique_ptr<XColors> PMovieModule::CreatePalette() { return std::make_unique<XColors>(kIntroPalette); }

// MakeLayers must run before GetBackground is used, which returns null until then. Without a top
// pane viewer_ stays null, hence the checks before its uses.
void PMovieModule::CreateLayers() {
  XTopPane* top = GetTopPane();
  if (!top) return;
  moviePane_ = new PMoviePane(top, XRect(0, 0, 640, 480));
  moviePane_->Open();
  XAnimationLayer* layers = moviePane_->MakeLayers();
  SetLayers(moviePane_->GetBackground(), nullptr, layers);
  SetImageColorRemap(false);
  moviePane_->GetBackground()->SetOverlay(kIntroBackground);
  // Both corners are the point (160, 80), so the pane starts out empty and the clip supplies the
  // size.
  viewer_ = new PMovieViewer(moviePane_, XRect(kClipLeft, kClipTop, kClipLeft, kClipTop));
  viewer_->Open();
}

void PMovieModule::SuspendForAdultDialog() {
  FBaseModule::SuspendForAdultDialog();
  StopMovie();
  ForceShowCursor();
}

void PMovieModule::ResumeAfterAdultDialog() {
  FBaseModule::ResumeAfterAdultDialog();
  if (viewer_) viewer_->Play();
  ForceHideCursor();
}

void PMovieModule::OnAppActivate() { FBaseModule::ResumeAfterAdultDialog(); }

void PMovieModule::OnAppDeactivate() {
  FBaseModule::OnAppDeactivate();
  StopMovie();
}

}  // namespace plaza
