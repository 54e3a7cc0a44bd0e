/*
 * Ties a live text box to a place in a text: Parse builds it from a settings record, and Draw only
 * moves it, leaving the text's pixel map untouched.
 */
#include "widgets/text/EmbedTextBox.h"

#include "widgets/text/CTextBox.h"
#include "widgets/text/CTextBoxAnimation.h"
#include "widgets/text/CTextBoxSettings.h"
#include "widgets/text/CTextFontList.h"

EmbedTextBox::EmbedTextBox() : EmbedObj(kParseMode) {}

EmbedTextBox::EmbedTextBox(std::unique_ptr<CTextBox> box, SHORT spacing, SHORT offset)
    : EmbedObj(kTextBoxTag, kOrdinary, spacing, offset, kReadyMode), box_(std::move(box)) {}

// Defined here, where CTextBox is complete, because unique_ptr needs the full type to delete it.
EmbedTextBox::~EmbedTextBox() = default;

void EmbedTextBox::Parse(const CTextBuffer& field, LONG& position) {
  EmbedObj::Parse(field, position);
  if (HasSettings() != 1) return;
  CTextBoxSettings settings;
  settings.Parse(field, position);
  // Tested after the record is read, so position has moved past it even when no box is made.
  if (GetCurrentFontList() == nullptr) return;
  SetBox(std::make_unique<CTextBox>(settings));
}

void EmbedTextBox::Write(CTextBuffer& out) {
  EmbedObj::Write(out);
  if (HasSettings() != 1) return;
  CTextBoxSettings settings;
  // Without a box the default-constructed settings are written, so the field keeps its record.
  if (box_) box_->GetSettings(settings);
  settings.Write(out);
}

void EmbedTextBox::SetBox(std::unique_ptr<CTextBox> box) { box_ = std::move(box); }

XSize EmbedTextBox::GetSize() { return box_ ? box_->GetFrame().Size() : XSize(0, 0); }

void EmbedTextBox::Draw(const XPoint& at, const XPoint& origin, XPixelMap&, const XRect&) {
  if (box_) box_->MoveTo(at + origin);
}

XAnimation* EmbedTextBox::GetAnimation() { return box_ ? box_->GetAnimation() : nullptr; }

void EmbedTextBox::BringToFront() {
  if (box_) box_->BringToFront();
}
