/*
 * Owns the definitions of each model kind, makes models from page text and carries drawing states
 * from hidden models to newly made ones. Kinds are registered first, because reading specs and
 * options uses their prototypes; then the tables are loaded, and CreateModel can resolve
 * references against them. States travel through a first-in, first-out queue with separate
 * switches for keeping and restoring. The current model is a plain pointer to the interactive
 * model made last, owned by the caller of CreateModel.
 */
#include "models/base/KModelManager.h"

#include "models/defs/KDefinitionTables.h"
#include "widgets/text/CTextBuffer.h"

namespace {

std::unique_ptr<KModelManager>& TheManager() {
  // The one instance lives here; only GetManager fills it, so Existing can answer null without
  // creating a manager.
  static std::unique_ptr<KModelManager> manager;
  return manager;
}

// The records of a table's text resource, loaded as rich text without reading its markup.
std::string TableText(LONG tableId) {
  CTextBuffer text;
  text.LoadTextResource(tableId, nullptr, 0);
  // The text is copied out because the buffer ends with this function.
  return std::string(text.GetText(), std::size_t(text.GetLength()));
}

// Every group of the records of each kind 0-10, in text order.
template <class Read>
void ForEachKindsGroups(std::string_view text, Read read) {
  for (const KDefRecord& record : ReadDefRecords(text).records)
    if (IsModelKind(record.kind)) read(record.kind, record.groups);
}

}  // namespace

KModelManager& KModelManager::GetManager() {
  if (!TheManager()) TheManager() = std::make_unique<KModelManager>();
  return *TheManager();
}

KModelManager* KModelManager::Existing() { return TheManager().get(); }

// The reset clears the pointer before it deletes the manager, so Existing already answers null
// while the manager is being destroyed.
void KModelManager::DestroyManager() { TheManager().reset(); }

KModelManager::~KModelManager() = default;

void KModelManager::RegisterKind(int kind, Kind entry) {
  // A kind outside the model range is ignored, which keeps the index within the array.
  if (IsModelKind(kind)) kinds_[std::size_t(kind)] = std::move(entry);
}

bool KModelManager::HasKind(int kind) const { return IsModelKind(kind) && kinds_[std::size_t(kind)].makeModel != nullptr; }

void KModelManager::LoadDefinitions(LONG formatTable, LONG specTable, LONG optionsTable, LONG layoutTable) {
  tableIds_ = {formatTable, specTable, optionsTable, layoutTable};
  LoadFormats(formatTable);
  LoadSpecs(specTable);
  LoadOptions(optionsTable);
  LoadMonitorLayouts(layoutTable);
}

// The temporary string lives until the Read call returns, long enough for the string_view made
// from it.
void KModelManager::LoadFormats(LONG tableId) { ReadFormats(TableText(tableId)); }
void KModelManager::LoadSpecs(LONG tableId) { ReadSpecs(TableText(tableId)); }
void KModelManager::LoadOptions(LONG tableId) { ReadOptions(TableText(tableId)); }
void KModelManager::LoadMonitorLayouts(LONG tableId) { ReadMonitorLayouts(TableText(tableId)); }

void KModelManager::ReadFormats(std::string_view text) {
  ForEachKindsGroups(text, [this](int kind, const auto& groups) { formats_[std::size_t(kind)].Parse(groups); });
}

void KModelManager::ReadSpecs(std::string_view text) {
  ForEachKindsGroups(text, [this](int kind, const auto& groups) {
    // Prototypes are looked up at this moment. A kind registered after this load has already lost
    // its own spec groups, though its range and set groups were read.
    specs_[std::size_t(kind)].Parse(groups, kinds_[std::size_t(kind)].specPrototype);
  });
}

void KModelManager::ReadOptions(std::string_view text) {
  ForEachKindsGroups(text, [this](int kind, const auto& groups) {
    options_[std::size_t(kind)].Parse(groups, kinds_[std::size_t(kind)].optionsPrototype);
  });
}

void KModelManager::ReadMonitorLayouts(std::string_view text) {
  ForEachKindsGroups(text, [this](int kind, const auto& groups) { layouts_[std::size_t(kind)].Parse(groups); });
}

std::unique_ptr<KModel> KModelManager::CreateModel(const CTextBuffer& text, LONG& position) {
  const std::string_view bytes(text.GetText(), std::size_t(text.GetLength()));
  std::size_t p = position < 0 ? 0 : std::min<std::size_t>(std::size_t(position), bytes.size());
  const int kind = KindFromKeyword(ReadReferenceKeyword(bytes, p));
  if (!HasKind(kind)) {
    KModelReference unused;
    // The ids of an unknown kind are read and dropped, so the caller's position still ends up
    // behind the reference.
    ReadReferenceIds(bytes, p, unused);
    position = LONG(p);
    return nullptr;
  }
  std::unique_ptr<KModel> model = kinds_[std::size_t(kind)].makeModel();
  if (!model) return nullptr;
  // The keyword is consumed by now; the model reads its ids from here and moves the position on.
  position = LONG(p);
  model->ReadReference(text, position);
  // This can be asked only after ReadReference, since the flag is found through the options id. A
  // model that is not interactive leaves the previous current model in place.
  if (model->IsInteractive()) current_ = model.get();
  return model;
}

const KModelFormat* KModelManager::FindFormat(int kind, LONG id) const { return formats_[Slot(kind)].Find(id); }

const KModelOptions* KModelManager::FindOptions(int kind, LONG id) const { return options_[Slot(kind)].Find(id); }

const MonitorLayout* KModelManager::FindLayout(int kind, LONG id) const { return layouts_[Slot(kind)].Find(id); }

const KModelSpec* KModelManager::ResolveSpec(int kind, LONG id) const { return specs_[Slot(kind)].Resolve(id); }

std::unique_ptr<KSmartMonitor> KModelManager::CreateMonitor(int kind, LONG layoutId, KModelLines* drawing) const {
  const MonitorLayout* layout = FindLayout(kind, layoutId);
  if (layout == nullptr) return nullptr;
  // Without a drawing, or when the drawing has no broadcaster for this value type, the monitor is
  // made with a null one.
  KModelLines::Broadcaster* values = drawing != nullptr ? drawing->GetValueBroadcaster(layout->valueType) : nullptr;
  return std::make_unique<KSmartMonitor>(*layout, staticLayer_, animationLayer_, values, labelFont_);
}

void KModelManager::KeepState(std::unique_ptr<KModelState> state) {
  // A null state is queued as well, as a placeholder. If models A, B and C are hidden in that
  // order and B had no drawing, models made again in the same order still get their own entries.
  // With keeping off, the state is deleted on return.
  if (keep_ != 0) queue_.push_back(std::move(state));
}

std::unique_ptr<KModelState> KModelManager::TakeState() {
  // A null result has two meanings: nothing could be taken, or the entry taken was an empty place,
  // which is used up all the same.
  if (restore_ == 0 || queue_.empty()) return nullptr;
  std::unique_ptr<KModelState> state = std::move(queue_.front());
  queue_.pop_front();
  return state;
}

void KModelManager::DiscardStates() {
  // Both switches go off along with the queue, so models hidden afterwards do not fill it again.
  keep_ = 0;
  restore_ = 0;
  queue_.clear();
}

void KModelManager::ShowSpecOnCurrentModel(LONG specId, int lock) {
  if (current_ != nullptr) current_->ShowSpec(specId, lock);
}

void KModelManager::ForgetModel(const KModel* model) {
  // Called from the model's destructor, so current_ does not outlive the model. Deleting some
  // other model leaves it alone.
  if (current_ == model) current_ = nullptr;
}
