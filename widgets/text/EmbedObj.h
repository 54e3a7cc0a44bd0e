// Embedded objects: what a 0xFF mark of a text stands for (a picture, a fraction, a hyperlink,
// an animation, a whole text box...). An object is shared by every text that holds it through
// its count (EmbedCount); each text holds it through a reference (EmbedRef, a link of the text's
// embed list keyed by the mark's position). The object classes of the markup derive from
// EmbedObj; this base measures as 0 by 0 and draws nothing.
//
// How fonts and text boxes place an object of size w by h, spacing s and offset v: its top-left
// corner at x = pen + s (when it does not advance by its spacing, or s > 0), else at the pen,
// and at y = baseline + v - h + 1, so that its bottom row lies v rows below the baseline; the
// pen then moves by |s| when it advances by its spacing and by w (plus the font's spacing for
// a non-zero w) when it counts its width.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "framework/core/XReferenceCounted.h"
#include "widgets/text/CLink.h"
#include "widgets/text/FourCharCode.h"

#include <memory>

class CTextBox;
class CTextColorMap;
class EmbedRef;
class XAnimation;
class XEvent;
class XPixelMap;

inline constexpr FourCharCode kNoneTag = MakeFourCharCode('n', 'o', 'n', 'e');

class EmbedObj {
 public:
  // Kinds.
  static constexpr SHORT kOrdinary = 1, kHyperLink = 2, kForParsing = -1;
  // Construction modes: an object made to be parsed (kParseMode) is not ready until parsed.
  static constexpr int kReadyMode = 0, kParseMode = 1;

  // Tag 'none', kind -1, spacing and offset 0.
  explicit EmbedObj(int mode = kReadyMode);
  EmbedObj(FourCharCode tag, SHORT kind, SHORT spacing, SHORT offset, int mode);
  virtual ~EmbedObj();
  EmbedObj(const EmbedObj&) = delete;
  EmbedObj& operator=(const EmbedObj&) = delete;

  // Sets the ready flag (an object made for parsing becomes an ordinary one) and reads the tag:
  // the first word of the field (up to the first blank), of which the first four characters
  // count. Subclasses go on with their arguments.
  virtual void Parse(const CTextBuffer& field, LONG& position);
  // Appends the object as field text: the four tag characters and one blank, then the
  // subclass's arguments.
  virtual void Write(CTextBuffer& out);
  // A yes/no query that every object of the program answers no to.
  virtual int IsSpecial();
  virtual XSize GetSize();
  // A press whose point is relative to the object's drawn rectangle; non-zero when handled.
  virtual int OnMouseDown(const XEvent& event);
  // Draws the object with its top-left corner at `at` into the target, inside clip; origin is
  // the offset of the target in its layer (objects shown by an animation of their own use it).
  virtual void Draw(const XPoint& at, const XPoint& origin, XPixelMap& target, const XRect& clip);
  // The map that colours the characters the object covers, or null. Its underline flag says
  // whether they are underlined.
  virtual const CTextColorMap* GetColorMap();
  // The animation that shows the object on a layer, or null.
  virtual XAnimation* GetAnimation();
  virtual void BringToFront();
  // 1 when the object is shown by an animation of its own instead of being drawn into the text.
  virtual int IsAnimation();
  // A press on the characters a hyperlink (kind 2) covers in a text box: the link starts its
  // tracker (nothing in the base).
  virtual void StartLinkTracker(CTextBox& box, EmbedRef& ref);
  // The four layout flags.
  virtual int AdvancesBySpacing();
  virtual int DescendsByOffset();
  virtual int CountsHeight();
  virtual int CountsWidth();

  FourCharCode GetTag() const { return tag_; }
  SHORT GetKind() const { return kind_; }
  SHORT GetSpacing() const { return spacing_; }
  SHORT GetOffset() const { return offset_; }
  LONG GetCoveredCount() const { return coveredCount_; }
  bool IsReady() const { return ready_ != 0; }
  void SetSpacing(SHORT spacing) { spacing_ = spacing; }
  void SetOffset(SHORT offset) { offset_ = offset; }
  void SetCoveredCount(LONG count) { coveredCount_ = count; }

 protected:
  void SetReady(bool ready) { ready_ = ready ? 1 : 0; }
  void SetTag(FourCharCode tag) { tag_ = tag; }
  void SetLayoutFlags(int advances, int descends, int height, int width);

  FourCharCode tag_ = kNoneTag;
  SHORT kind_ = kForParsing;
  SHORT spacing_ = 0;
  SHORT offset_ = 0;
  LONG coveredCount_ = 0;
  LONG ready_ = 1;
  int advancesBySpacing_ = 1;
  int descendsByOffset_ = 1;
  int countsHeight_ = 1;
  int countsWidth_ = 1;
};

// The reference count that owns one object: the final release deletes it with the object.
class EmbedCount : public XReferenceCounted {
 public:
  // Count 1; takes the object.
  explicit EmbedCount(std::unique_ptr<EmbedObj> object) : object_(std::move(object)) {}
  EmbedObj* GetObject() const { return object_.get(); }

 private:
  std::unique_ptr<EmbedObj> object_;
};

// One text's hold on an object: a link keyed by the position of its 0xFF mark (-1 while not
// placed) that keeps the rectangle at which the object was last drawn.
class EmbedRef : public CLink {
 public:
  // The name a copied reference takes.
  static constexpr const char kCopyName[] = "eref";

  // A new count of 1 on the object (taken); an optional name.
  explicit EmbedRef(std::unique_ptr<EmbedObj> object, const CTextBuffer* name = nullptr);
  // Shares the other's count (one more); the placeholder name, key -1.
  EmbedRef(const EmbedRef& other);
  EmbedRef& operator=(const EmbedRef&) = delete;
  // Drops its hold; the last one deletes the object.
  ~EmbedRef() override;

  EmbedObj* GetObject() const { return count_->GetObject(); }
  EmbedCount* GetCount() const { return count_; }
  // Both hold the same object.
  bool SharesObjectWith(const EmbedRef& other) const { return count_ == other.count_; }

  const XRect& GetDrawnRect() const { return drawn_; }
  void SetDrawnRect(const XRect& rect) { drawn_ = rect; }
  // A press in the drawn rectangle (left and top included) goes to the object, with the point
  // made relative to the rectangle; objects tagged 'anim' and 'tbox' take their presses
  // through their own animations and are skipped. Answers the object's answer, else 0.
  int OnMouseDown(const XEvent& event);

 private:
  EmbedCount* count_;
  XRect drawn_;
};

// The references of one text, in the order they were placed; it owns them.
class EmbedList : public CLinkList {
 public:
  EmbedRef* GetFirst() const { return static_cast<EmbedRef*>(GetHead()); }
  static EmbedRef* Next(const EmbedRef* ref) { return static_cast<EmbedRef*>(ref->GetNext()); }
  EmbedRef* FindAt(LONG position) const { return static_cast<EmbedRef*>(FindByKey(position)); }
};
