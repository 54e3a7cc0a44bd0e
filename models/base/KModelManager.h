// The one model manager: the definitions of every kind (formats, specs, options, monitor
// layouts, loaded from the four tables), the settings every model shares (the layers and pane
// they draw on, the draw colours, the handle pictures, the label font), the kinds' makers, the
// current model (the last interactive one read) and the queue of kept drawings that lets a page
// be left and come back unchanged.
//
// The academy makes it when it opens (GetManager), registers the kinds, sets it up in this
// order: SetStaticLayer, SetAnimationLayer, SetPane, LoadDefinitions, SetLabelTextStyle,
// SetDrawColor, SetSecondaryDrawColor, SetEndpointPicture, SetLockedEndpointPicture, and
// deletes it with its module (DestroyManager). The manager owns the definitions and the queued
// states, not the models.
#pragma once
#include "models/base/KModel.h"
#include "models/base/KModelDefinitionLists.h"
#include "models/defs/KModelKind.h"
#include "models/monitors/KSmartMonitor.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>

class CTextBuffer;
class XAnimationLayer;
class XLayerPane;
class XStaticLayer;

class KModelManager {
 public:
  // What a kind gives the manager: a maker of its models and its spec and options prototypes
  // (whose NewSpec and NewOptions make the objects the loaders fill; not owned).
  struct Kind {
    std::function<std::unique_ptr<KModel>()> makeModel;
    const KModelSpec* specPrototype = nullptr;
    const KModelOptions* optionsPrototype = nullptr;
  };

  // The manager, made on first use.
  static KModelManager& GetManager();
  // The manager when there is one, else null.
  static KModelManager* Existing();
  // Deletes the manager with every definition and queued state.
  static void DestroyManager();

  KModelManager() = default;
  ~KModelManager();
  KModelManager(const KModelManager&) = delete;
  KModelManager& operator=(const KModelManager&) = delete;

  // A kind 0-10 joins (or is given anew); before the definitions are loaded.
  void RegisterKind(int kind, Kind entry);
  bool HasKind(int kind) const;

  void SetStaticLayer(XStaticLayer* layer) { staticLayer_ = layer; }
  void SetAnimationLayer(XAnimationLayer* layer) { animationLayer_ = layer; }
  void SetPane(XLayerPane* pane) { pane_ = pane; }
  XStaticLayer* GetStaticLayer() const { return staticLayer_; }
  XAnimationLayer* GetAnimationLayer() const { return animationLayer_; }
  XLayerPane* GetPane() const { return pane_; }

  // Stores the four table ids and loads the formats, specs, options and monitor layouts, in
  // that order. Loading again appends.
  void LoadDefinitions(LONG formatTable, LONG specTable, LONG optionsTable, LONG layoutTable);
  // One table from its text resource (a missing one has no records: the lists stay as they are).
  void LoadFormats(LONG tableId);
  void LoadSpecs(LONG tableId);
  void LoadOptions(LONG tableId);
  void LoadMonitorLayouts(LONG tableId);
  // The same from a table's text.
  void ReadFormats(std::string_view text);
  void ReadSpecs(std::string_view text);
  void ReadOptions(std::string_view text);
  void ReadMonitorLayouts(std::string_view text);
  const std::array<LONG, 4>& GetTableIds() const { return tableIds_; }

  void SetLabelTextStyle(LONG fontId) { labelFont_ = fontId; }
  void SetDrawColor(BYTE index) { drawColour_ = index; }
  void SetSecondaryDrawColor(BYTE index) { secondaryColour_ = index; }
  void SetEndpointPicture(LONG id) { endpointPicture_ = id; }
  void SetLockedEndpointPicture(LONG id) { lockedEndpointPicture_ = id; }
  LONG GetLabelTextStyle() const { return labelFont_; }
  BYTE GetDrawColor() const { return drawColour_; }
  BYTE GetSecondaryDrawColor() const { return secondaryColour_; }
  LONG GetEndpointPicture() const { return endpointPicture_; }
  LONG GetLockedEndpointPicture() const { return lockedEndpointPicture_; }

  static int KindFromKeyword(std::string_view keyword) { return ::KindFromKeyword(keyword); }
  // A model of the reference at position ("keyword format spec options"; position moved past
  // it), or none when the keyword names no kind of the manager's. An interactive model becomes
  // the current model.
  std::unique_ptr<KModel> CreateModel(const CTextBuffer& text, LONG& position);
  // The first record of the kind with the id, or none.
  const KModelFormat* FindFormat(int kind, LONG id) const;
  const KModelOptions* FindOptions(int kind, LONG id) const;
  const MonitorLayout* FindLayout(int kind, LONG id) const;
  // The concrete spec the id stands for (KModelSpecList::Resolve), or none.
  const KModelSpec* ResolveSpec(int kind, LONG id) const;
  // A monitor of the kind's layout showing the drawing's value of the layout's value type, or
  // none when the kind has no such layout.
  std::unique_ptr<KSmartMonitor> CreateMonitor(int kind, LONG layoutId, KModelLines* drawing) const;

  const KModelFormatList& GetFormats(int kind) const { return formats_[Slot(kind)]; }
  const KModelSpecList& GetSpecs(int kind) const { return specs_[Slot(kind)]; }
  const KModelOptionsList& GetOptionsList(int kind) const { return options_[Slot(kind)]; }
  const KModelMonitorsList& GetLayouts(int kind) const { return layouts_[Slot(kind)]; }

  // The state queue. While keeping, every state handed in (and every empty hand of a model
  // without a drawing) takes the next place; otherwise it is deleted.
  void SetKeepStates(int keep) { keep_ = keep; }
  void SetRestoreStates(int restore) { restore_ = restore; }
  void KeepState(std::unique_ptr<KModelState> state);
  // While restoring, the oldest place (none when the queue is empty, or the place is empty);
  // otherwise none.
  std::unique_ptr<KModelState> TakeState();
  // Both switches off and every queued state deleted.
  void DiscardStates();
  std::size_t GetQueuedStateCount() const { return queue_.size(); }

  KModel* GetCurrentModel() const { return current_; }
  // The current model shows another spec (KModel::ShowSpec); nothing without one.
  void ShowSpecOnCurrentModel(LONG specId, int lock);
  // A model going away: it is no longer the current model.
  void ForgetModel(const KModel* model);

 private:
  // The lists of a kind; kinds outside 0-10 reach an empty slot of their own.
  static std::size_t Slot(int kind) { return IsModelKind(kind) ? std::size_t(kind) : std::size_t(kModelKindCount); }

  std::array<Kind, kModelKindCount> kinds_{};
  std::array<KModelFormatList, kModelKindCount + 1> formats_;
  std::array<KModelSpecList, kModelKindCount + 1> specs_;
  std::array<KModelOptionsList, kModelKindCount + 1> options_;
  std::array<KModelMonitorsList, kModelKindCount + 1> layouts_;
  std::array<LONG, 4> tableIds_{};

  XStaticLayer* staticLayer_ = nullptr;
  XAnimationLayer* animationLayer_ = nullptr;
  XLayerPane* pane_ = nullptr;
  LONG labelFont_ = 200012;
  BYTE drawColour_ = 0;
  BYTE secondaryColour_ = 0;
  LONG endpointPicture_ = 0;
  LONG lockedEndpointPicture_ = 0;

  std::deque<std::unique_ptr<KModelState>> queue_;
  int keep_ = 0;
  int restore_ = 0;
  KModel* current_ = nullptr;  // not owned: its text object owns it
};
