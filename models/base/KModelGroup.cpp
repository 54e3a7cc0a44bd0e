/*
 * Builds a placed model's picture, drawing and monitors, and takes the monitors down before the
 * drawing whose broadcasters they were given. Place replaces the drawing object, while ShowSpec
 * keeps it and has it rebuild itself. Both make the monitors afterwards and send the values last,
 * so that the new monitors receive them.
 */
#include "models/base/KModelGroup.h"

#include "framework/display/XSpriteAnimation.h"
#include "framework/display/XStaticLayer.h"
#include "models/base/KModelManager.h"
#include "models/base/KModelSpec.h"

KModelGroup::KModelGroup(const KModelOptions& options, const KModelFormat& format) : options_(options), format_(format) {
  if (format.GetPictureId() != 0) {
    // A sprite without a layer serves only to measure the picture, so the extent is known before
    // the model is placed.
    XStaticSprite measure(nullptr);
    measure.SetSpriteId(format.GetPictureId());
    extent_ = measure.GetSize();
  }
}

KModelGroup::~KModelGroup() {
  // The monitors and the drawing listen to and show each other's values: the monitors go first.
  monitors_.DeleteAll();
  drawing_.reset();
}

void KModelGroup::Place(const XPoint& point, const KModelSpec& spec, int kind) {
  monitors_.DeleteAll();
  drawing_.reset();
  position_ = point;
  kind_ = kind;
  if (format_.GetPictureId() != 0) {
    // The background sprite is made on the first placement and only moved by later ones.
    if (!background_) {
      background_ = std::make_unique<XStaticSprite>(KModelManager::GetManager().GetStaticLayer());
      background_->SetSpriteId(format_.GetPictureId());
    }
    background_->MoveTo(point.x, point.y);
  }
  // The drawing must exist before MakeMonitors, which passes it on so that each monitor can be
  // given a broadcaster.
  drawing_ = CreateLines(format_.GetDrawingRect().OffsetBy(point), spec);
  MakeMonitors();
  if (drawing_) drawing_->BroadcastValues();
  placed_ = true;
}

void KModelGroup::MakeMonitors() {
  if (!format_.HasMonitors()) return;
  KModelManager& manager = KModelManager::GetManager();
  KModelLines* drawing = drawing_.get();
  const int kind = kind_;
  monitors_.CreateMonitors(options_.GetLayoutIds(),
                           [&manager, kind, drawing](LONG id) { return manager.CreateMonitor(kind, id, drawing); });
  monitors_.Layout(format_.GetMonitorRect().OffsetBy(position_));
}

LONG KModelGroup::GetValue(LONG) { return -1; }

void KModelGroup::ShowSpec(const KModelSpec& spec, int lock) {
  // The monitors go before Rebuild, while the broadcasters they were given are still those of the
  // old figures.
  monitors_.DeleteAll();
  if (drawing_) drawing_->Rebuild(spec, lock);
  MakeMonitors();
  if (drawing_) drawing_->BroadcastValues();
}

std::unique_ptr<KModelLines> KModelGroup::CreateLines(const XRect&, const KModelSpec&) { return nullptr; }

std::unique_ptr<KModelState> KModelGroup::CaptureState() { return drawing_ ? drawing_->CaptureState() : nullptr; }

void KModelGroup::RestoreState(std::unique_ptr<KModelState> state) {
  if (drawing_) drawing_->RestoreState(std::move(state));
}
