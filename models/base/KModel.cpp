/*
 * Takes a model from its text reference to a placed group and back to a saved state. ReadReference
 * sets the ids and may collect a queued state, Show builds and places the group and spends that
 * state, and Hide captures a fresh one for the manager's queue. The manager is reached through
 * Existing, so deleting a model late cannot bring a destroyed manager back.
 */
#include "models/base/KModel.h"

#include "models/base/KModelManager.h"
#include "models/defs/KDefinitionTables.h"
#include "models/defs/KModelKind.h"
#include "widgets/text/CTextBuffer.h"

#include <string>
#include <string_view>

// The subclass part is already gone here, so Hide runs as KModel's own version. A model that was
// never shown also passes through it and hands over a null state.
KModel::~KModel() {
  if (!hidden_) Hide();
  if (KModelManager* manager = KModelManager::Existing()) manager->ForgetModel(this);
}

void KModel::WriteKeyword(CTextBuffer& text) const { text += std::string(KindKeyword(GetKind())).c_str(); }

void KModel::ReadReference(const CTextBuffer& text, LONG& position) {
  const std::string_view bytes(text.GetText(), std::size_t(text.GetLength()));
  // A negative position starts at 0 and one past the text starts at its end.
  std::size_t p = position < 0 ? 0 : std::min<std::size_t>(std::size_t(position), bytes.size());
  KModelReference reference;
  ReadReferenceIds(bytes, p, reference);
  position = LONG(p);
  formatId_ = reference.formatId;
  specId_ = reference.specId;
  optionsId_ = reference.optionsId;
  if (KModelManager* manager = KModelManager::Existing()) {
    pending_ = manager->TakeState();
    // The base drawing saves its concrete spec's id. If the text names range 7 and that had
    // resolved to 12, the model now asks for 12 and no new choice is made.
    if (pending_) specId_ = pending_->GetSpecId();
  }
  MakeGroup();
}

void KModel::WriteReference(CTextBuffer& text) const {
  WriteKeyword(text);
  text += (" " + std::to_string(formatId_) + " " + std::to_string(specId_) + " " + std::to_string(optionsId_)).c_str();
}

const KModelFormat* KModel::FindFormat() const {
  KModelManager* manager = KModelManager::Existing();
  return manager ? manager->FindFormat(GetKind(), formatId_) : nullptr;
}

const KModelOptions* KModel::FindOptions() const {
  KModelManager* manager = KModelManager::Existing();
  return manager ? manager->FindOptions(GetKind(), optionsId_) : nullptr;
}

bool KModel::IsInteractive() const {
  const KModelOptions* options = FindOptions();
  return options != nullptr && options->IsInteractive();
}

void KModel::MakeGroup() {
  const KModelFormat* format = FindFormat();
  const KModelOptions* options = FindOptions();
  // The group keeps references to both records, so it cannot be made with either one absent.
  if (format != nullptr && options != nullptr) group_ = CreateGroup(*options, *format);
}

std::unique_ptr<KModelGroup> KModel::CreateGroup(const KModelOptions&, const KModelFormat&) { return nullptr; }

XSize KModel::GetExtent() const { return group_ ? group_->GetExtent() : XSize(); }

LONG KModel::GetValue(LONG valueType) const {
  return group_ && group_->IsPlaced() ? group_->GetValue(valueType) : -1;
}

void KModel::Show(const XPoint& point) {
  // Hide and MoveTo drop the group, and ReadReference may have found no records, so it is made
  // here on demand.
  if (!group_) MakeGroup();
  shown_ = true;
  hidden_ = false;
  if (!group_) return;
  KModelManager* manager = KModelManager::Existing();
  const KModelSpec* spec = manager ? manager->ResolveSpec(GetKind(), specId_) : nullptr;
  if (spec == nullptr) return;
  group_->Place(point, *spec, GetKind());
  // The move leaves pending_ null, so a later Show does not restore the same state again.
  if (pending_) group_->RestoreState(std::move(pending_));
}

void KModel::Hide() {
  // The state comes out of the drawing the group owns, so it must be captured before the reset
  // below.
  std::unique_ptr<KModelState> state = group_ ? group_->CaptureState() : nullptr;
  if (KModelManager* manager = KModelManager::Existing()) manager->KeepState(std::move(state));
  group_.reset();
  shown_ = false;
  hidden_ = true;
}

void KModel::MoveTo(const XPoint& point) {
  if (!shown_) return Show(point);
  // The drawing comes back at the new point as it was: its state is taken along, not queued.
  std::unique_ptr<KModelState> state = group_ ? group_->CaptureState() : nullptr;
  group_.reset();
  // Show resolves the spec again; with the captured concrete id it does not draw a new member of a
  // range or set.
  if (state) specId_ = state->GetSpecId();
  Show(point);
  if (state && group_ && group_->IsPlaced()) group_->RestoreState(std::move(state));
}

void KModel::ShowSpec(LONG specId, int lock) {
  if (!group_ || !group_->IsPlaced()) return;
  KModelManager* manager = KModelManager::Existing();
  const KModelSpec* spec = manager ? manager->ResolveSpec(GetKind(), specId) : nullptr;
  if (spec == nullptr) return;
  group_->ShowSpec(*spec, lock);
}
