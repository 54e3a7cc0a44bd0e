/*
 * Supplies the neutral behaviour that embedded objects start from, and the references through
 * which texts share them. Parse and Write handle just the tag, and leave the position or the
 * buffer ready for a subclass to go on with its arguments. Copying an EmbedRef adds a hold on the
 * same EmbedCount, and destroying one gives that hold up.
 */
#include "widgets/text/EmbedObj.h"

#include "framework/display/XEvent.h"
#include "widgets/text/CTextNumber.h"
#include "widgets/text/CTextScanner.h"

namespace {
constexpr FourCharCode kAnimTag = MakeFourCharCode('a', 'n', 'i', 'm');
constexpr FourCharCode kTboxTag = MakeFourCharCode('t', 'b', 'o', 'x');
}  // namespace

EmbedObj::EmbedObj(int mode) : ready_(mode == kParseMode ? 0 : 1) {}

EmbedObj::EmbedObj(FourCharCode tag, SHORT kind, SHORT spacing, SHORT offset, int mode)
    : tag_(tag), kind_(kind), spacing_(spacing), offset_(offset), ready_(mode == kParseMode ? 0 : 1) {}

EmbedObj::~EmbedObj() = default;

void EmbedObj::Parse(const CTextBuffer& field, LONG& position) {
  SetReady(true);
  // Only the for-parsing kind is replaced; a kind given at construction survives.
  if (kind_ == kForParsing) kind_ = kOrdinary;
  CTextNumber word;
  CTextScanner scanner(const_cast<CTextBuffer&>(field));
  // When no word can be read the tag stays as it was, though the object already counts as ready.
  if (scanner.ReadField(position, word, ' ', 1) != 0) {
    FourCharCode code = 0;
    word.GetCode(code);
    tag_ = code;
  }
}

void EmbedObj::Write(CTextBuffer& out) {
  CTextNumber code;
  code.SetCode(tag_);
  out += code;
  out += ' ';
}

int EmbedObj::IsSpecial() { return 0; }
XSize EmbedObj::GetSize() { return XSize(0, 0); }
int EmbedObj::OnMouseDown(const XEvent&) { return 0; }
void EmbedObj::Draw(const XPoint&, const XPoint&, XPixelMap&, const XRect&) {}
const CTextColorMap* EmbedObj::GetColorMap() { return nullptr; }
XAnimation* EmbedObj::GetAnimation() { return nullptr; }
void EmbedObj::BringToFront() {}
int EmbedObj::IsAnimation() { return 0; }
void EmbedObj::StartLinkTracker(CTextBox&, EmbedRef&) {}
int EmbedObj::AdvancesBySpacing() { return advancesBySpacing_; }
int EmbedObj::DescendsByOffset() { return descendsByOffset_; }
int EmbedObj::CountsHeight() { return countsHeight_; }
int EmbedObj::CountsWidth() { return countsWidth_; }

void EmbedObj::SetLayoutFlags(int advances, int descends, int height, int width) {
  advancesBySpacing_ = advances;
  descendsByOffset_ = descends;
  countsHeight_ = height;
  countsWidth_ = width;
}

EmbedRef::EmbedRef(std::unique_ptr<EmbedObj> object, const CTextBuffer* name)
    : count_(new EmbedCount(std::move(object))) {
  if (name != nullptr) Name() = *name;
}

// Only the count is shared. The key and the drawn rectangle are not taken over, because the copy
// has yet to be placed and drawn in its own text.
EmbedRef::EmbedRef(const EmbedRef& other) : count_(other.count_) {
  count_->AddReference();
  Name() = kCopyName;
}

EmbedRef::~EmbedRef() { count_->ReleaseReference(); }

int EmbedRef::OnMouseDown(const XEvent& event) {
  EmbedObj* object = GetObject();
  if (object == nullptr || object->GetTag() == kAnimTag || object->GetTag() == kTboxTag) return 0;
  if (!drawn_.Contains(event.where)) return 0;
  // Works on a copy so the caller's event keeps its point. With the rectangle's corner at (40,
  // 10), a press at (45, 12) reaches the object as (5, 2).
  XEvent local = event;
  local.where = event.where - drawn_.TopLeft();
  return object->OnMouseDown(local);
}
