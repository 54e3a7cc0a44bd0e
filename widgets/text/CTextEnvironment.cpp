/*
 * Holds the module-wide font list, focus list and current environment, and ties their lifetimes to
 * CTextEnvironment objects. Construction replaces the font list and then publishes the
 * environment; destruction clears all three globals. Keys go from DispatchKey to the focus list,
 * and the pane is repainted when one is taken.
 */
#include "widgets/text/CTextEnvironment.h"

#include "framework/display/XBasicPane.h"
#include "widgets/text/CTextBoxList.h"
#include "widgets/text/CTextFontList.h"
#include "widgets/text/EmbedRead.h"

namespace {
CTextEnvironment* g_environment = nullptr;
// Owned through the environments: the one that ends deletes them.
constinit std::unique_ptr<CTextFontList> g_fontList;
constinit std::unique_ptr<CTextBoxList> g_focusList;
}  // namespace

CTextEnvironment* GetCurrentTextEnvironment() { return g_environment; }
CTextFontList* GetCurrentFontList() { return g_fontList.get(); }
CTextBoxList* GetCurrentFocusList() { return g_focusList.get(); }

void SetCurrentFocusList(std::unique_ptr<CTextBoxList> list) { g_focusList = std::move(list); }

CTextEnvironment::CTextEnvironment(XAnimationLayer* layer, XBasicPane* pane, LONG defaultFontId, LONG unused)
    : pane_(pane), layer_(layer), defaultFontId_(defaultFontId) {
  // The old list is deleted before the new one is built, so the two never exist together and a
  // throwing build leaves the pointer null.
  g_fontList.reset();
  g_fontList = std::make_unique<CTextFontList>(layer, defaultFontId, unused);
  g_environment = this;
}

CTextEnvironment::~CTextEnvironment() {
  g_fontList.reset();
  g_focusList.reset();
  reader_.reset();
  g_environment = nullptr;
}

EmbedRead* CTextEnvironment::SetReader(std::unique_ptr<EmbedRead> reader) {
  reader_ = std::move(reader);
  return reader_.get();
}

int CTextEnvironment::DispatchKey(XEvent& event) {
  if (g_focusList == nullptr) return 0;
  const int answer = g_focusList->DispatchKey(event);
  if (answer != 0 && pane_ != nullptr) pane_->UpdateNow();
  return answer;
}
