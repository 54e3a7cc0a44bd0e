/*
 * Keeps a text box in step with the last text received. A message stores the text, and Refresh
 * rebuilds the box's content and layout only when that text differs from what the box was last
 * given.
 */
#include "models/monitors/KMonitor.h"

KMonitor::KMonitor(XAnimationLayer* layer, const XPoint& at, Broadcaster* broadcaster, LONG fontId)
    : box_(at, fontId, layer) {
  Listen(broadcaster);
}

KMonitor::KMonitor(XAnimationLayer* layer, const XRect& frame, Broadcaster* broadcaster, LONG fontId)
    : box_(frame, 0, CTextBuffer(), fontId, CTextBox::kLeft, kEmptyRect, layer) {
  Listen(broadcaster);
}

KMonitor::~KMonitor() = default;

void KMonitor::Listen(Broadcaster* broadcaster) {
  if (broadcaster != nullptr) broadcaster->AddListener(this);
  Refresh();
}

void KMonitor::Receive(const XString& text) {
  text_ = text;
  Refresh();
}

void KMonitor::Refresh() {
  // Both texts start empty and compare equal, so showing_ is what lets the first Refresh through.
  if (showing_ && shown_ == text_) return;
  showing_ = true;
  shown_ = text_;
  CTextBuffer& boxText = box_.GetText();
  boxText = CTextBuffer(text_);
  boxText.ReadEmbeds(nullptr);
  box_.Relayout(1, 0);
}

void KMonitor::MoveTo(const XPoint& at) { box_.MoveTo(at); }

void KMonitor::MoveBy(const XPoint& delta) { box_.MoveTo(box_.GetFrame().TopLeft() + delta); }
