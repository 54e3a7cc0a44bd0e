/*
 * Turns link markup into two colour maps, a covered count and a command, and switches the look of
 * the link as it is pressed and released. SetPressed changes the state first and then redraws the
 * box, because GetColorMap picks the map from that state. A disabled link offers no colours,
 * starts no tracker and ignores SetPressed. Activate is a separate step that posts the command and
 * does not look at the enabled or pressed state.
 */
#include "widgets/text/EmbedHyperLink.h"

#include "framework/display/XBasicPane.h"
#include "framework/display/XPostedCallback.h"
#include "platform/base/Clock.h"
#include "widgets/text/CTextBox.h"
#include "widgets/text/CTextEnvironment.h"
#include "widgets/text/CTextHyperLinkTracker.h"
#include "widgets/text/CTextScanner.h"

void ParseColorMapText(const CTextBuffer& text, CTextColorMap& map) {
  if (text.IsEmpty()) return;
  CTextBuffer list(text);
  CTextScanner scanner(list);
  LONG p = 0;
  // Brings the list to one form in which a comma ends every number: "(1,2) (3,4)" becomes
  // "(1,2,3,4)", loses its first character, and has its last one overwritten to give "1,2,3,4,".
  // The loop then stops at the first number it cannot read.
  scanner.ReplaceAll(p, CTextBuffer(") ("), CTextBuffer(","), 1);
  list.Delete(0, 1);
  if (list.IsEmpty()) return;
  list.SetChar(list.GetLength() - 1, ',');
  p = 0;
  for (;;) {
    SHORT from = 0, to = 0;
    if (scanner.ReadShort(p, from, ',', 0) == 0) return;
    if (scanner.ReadShort(p, to, ',', 0) == 0) return;
    map.SetMapping(static_cast<BYTE>(from & 0xFF), static_cast<BYTE>(to & 0xFF));
  }
}

void WriteColorMapText(const CTextColorMap& map, CTextBuffer& out) {
  for (int i = 0; i < map.GetPairCount(); ++i) {
    if (i > 0) out += ' ';
    out += ("(" + std::to_string(map.GetFrom(i)) + "," + std::to_string(map.GetTo(i)) + ")").c_str();
  }
}

EmbedHyperLink::EmbedHyperLink() : EmbedObj(kParseMode) {}

EmbedHyperLink::EmbedHyperLink(DWORD command, XCmdTarget* target, LONG coveredCount, const CTextColorMap& normal,
                               const CTextColorMap& pressed, int underline)
    : EmbedObj(kHyperLinkTag, kHyperLink, 0, 0, kReadyMode),
      command_(command),
      normal_(normal),
      pressedMap_(pressed),
      target_(target),
      enabled_(normal.HasPairs() ? 1 : 0),
      underline_(underline) {
  SetCoveredCount(coveredCount);
  normal_.SetUnderline(underline_ != 0);
  pressedMap_.SetUnderline(underline_ != 0);
}

EmbedHyperLink::~EmbedHyperLink() = default;

void EmbedHyperLink::Parse(const CTextBuffer& field, LONG& position) {
  EmbedObj::Parse(field, position);
  // The base Parse turns an object made for parsing into kOrdinary, so the kind must be set after
  // it.
  kind_ = kHyperLink;
  CTextScanner scanner(const_cast<CTextBuffer&>(field));
  CTextBuffer text;
  scanner.ReadTextArg(position, text, nullptr);
  // ParseColorMapText only adds pairs, so without this a second parse would keep the old ones.
  normal_.Clear();
  ParseColorMapText(text, normal_);
  enabled_ = normal_.HasPairs() ? 1 : 0;
  text = "";
  scanner.ReadTextArg(position, text, nullptr);
  pressedMap_.Clear();
  ParseColorMapText(text, pressedMap_);
  LONG count = 0;
  scanner.ReadLong(position, count, ' ', 1);
  SetCoveredCount(count);
  scanner.ReadUnsigned(position, command_, ' ', 1);
  // Neither the target nor the underline setting is part of the written field, so a link read back
  // takes both from here, whatever it had before. Without a current environment the target is null
  // and Activate posts nothing.
  const CTextEnvironment* environment = GetCurrentTextEnvironment();
  target_ = environment != nullptr ? environment->GetPane() : nullptr;
  underline_ = 1;
  normal_.SetUnderline(true);
  pressedMap_.SetUnderline(true);
}

void EmbedHyperLink::Write(CTextBuffer& out) {
  EmbedObj::Write(out);
  out += "{ ";
  WriteColorMapText(normal_, out);
  out += " } { ";
  WriteColorMapText(pressedMap_, out);
  out += " } ";
  out += (std::to_string(GetCoveredCount()) + ' ' + std::to_string(command_)).c_str();
}

const CTextColorMap* EmbedHyperLink::GetColorMap() {
  if (enabled_ == 0) return nullptr;
  return pressed_ != 0 ? &pressedMap_ : &normal_;
}

void EmbedHyperLink::StartLinkTracker(CTextBox& box, EmbedRef& ref) {
  if (enabled_ == 0) return;
  new CTextHyperLinkTracker(box, ref);  // the current tracker: the pane deletes it after the release
}

int EmbedHyperLink::SetPressed(CTextBox* box, int pressed) {
  const int was = pressed_;
  if (enabled_ == 0 || (pressed != 0) == (was != 0)) return was;
  if (pressed != 0) {
    pressed_ = 1;
    ShowState(box);
    return 0;
  }
  pressed_ = 0;
  if (hasPressTime_) {
    const LONG held = platform::TimeDiff(timeGetTime(), pressTime_);
    // A press at 1000 released at 1050 has been held 50 ms, so this waits the remaining 83. The
    // pressed colours stay on screen meanwhile, since the box is redrawn only afterwards.
    if (held >= 0 && held < LONG(kPressedLookMs)) platform::BusyWaitMs(kPressedLookMs - DWORD(held));
    hasPressTime_ = false;
  }
  ShowState(box);
  return 1;
}

void EmbedHyperLink::ShowState(CTextBox* box) {
  if (box == nullptr) return;
  box->Redraw();
  box->DrawBorder();
  box->UpdatePane();
}

void EmbedHyperLink::Activate() {
  if (target_ != nullptr) PostCommand(target_, LONG(command_));
}

void EmbedHyperLink::SetNormalColorMap(const CTextColorMap& map) {
  normal_ = map;
  enabled_ = normal_.HasPairs() ? 1 : 0;
  // The assigned map carries its own underline flag, so the link's setting is applied again.
  normal_.SetUnderline(underline_ != 0);
}

void EmbedHyperLink::SetPressedColorMap(const CTextColorMap& map) {
  pressedMap_ = map;
  pressedMap_.SetUnderline(underline_ != 0);
}

void EmbedHyperLink::SetPressTime(DWORD time) {
  pressTime_ = time;
  hasPressTime_ = true;
}

bool EmbedHyperLink::CoversIndex(LONG mark, LONG covered, LONG length, LONG index) {
  // With the mark at 5 in a text of 20, a count of 4 accepts indexes 6 to 10. A count of -1
  // becomes 14 and accepts 6 to 20, the caret place after the last character.
  const LONG count = covered < 0 ? length - mark - 1 : covered;
  return mark + 1 <= index && index <= mark + count + 1;
}
