#include "widgets/text/CTextEnvironment.h"

#include "framework/display/XBasicPane.h"
#include "widgets/text/CTextBoxList.h"
#include "widgets/text/CTextFontList.h"
#include "widgets/text/EmbedRead.h"

namespace {
CTextEnvironment* g_environment = nullptr;
CTextFontList* g_fontList = nullptr;   // owned through the environments
CTextBoxList* g_focusList = nullptr;   // owned through the environments
}  // namespace

CTextEnvironment* GetCurrentTextEnvironment() { return g_environment; }
CTextFontList* GetCurrentFontList() { return g_fontList; }
CTextBoxList* GetCurrentFocusList() { return g_focusList; }

void SetCurrentFocusList(CTextBoxList* list) {
  if (list == g_focusList) return;
  delete g_focusList;
  g_focusList = list;
}

CTextEnvironment::CTextEnvironment(XAnimationLayer* layer, XBasicPane* pane, LONG defaultFontId, LONG unused)
    : pane_(pane), layer_(layer), defaultFontId_(defaultFontId) {
  delete g_fontList;
  g_fontList = nullptr;
  auto fonts = std::make_unique<CTextFontList>(layer, defaultFontId, unused);
  g_fontList = fonts.release();
  g_environment = this;
}

CTextEnvironment::~CTextEnvironment() {
  delete g_fontList;
  g_fontList = nullptr;
  delete g_focusList;
  g_focusList = nullptr;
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
