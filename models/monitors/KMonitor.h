// A live value text: a text box that listens to a broadcaster of value texts (a model drawing's
// or a figure's) and shows the last one it received, laid out again only when it changed.
// Monitors show it beside their label pictures; labels on figures use it alone.
#pragma once
#include "framework/core/XBroadcaster.h"
#include "framework/core/XString.h"
#include "widgets/text/CTextBox.h"

class XAnimationLayer;

class KMonitor : public XMsgListener<XString> {
 public:
  using Broadcaster = XMsgBroadcaster<XString>;

  // A box at the point that sizes itself to its text (a label). No broadcaster: a box that
  // stays empty.
  KMonitor(XAnimationLayer* layer, const XPoint& at, Broadcaster* broadcaster, LONG fontId);
  // A box with the rectangle as its fixed frame, left-justified, not editable (a monitor's
  // value).
  KMonitor(XAnimationLayer* layer, const XRect& frame, Broadcaster* broadcaster, LONG fontId);
  // Leaves the broadcaster (the listener's own) and deletes the box.
  ~KMonitor() override;

  // Stores the text, then Refresh.
  virtual void Receive(const XString& text);
  // Shows the stored text as rich text (its markup read) unless the box shows it already.
  virtual void Refresh();
  virtual const XString& GetText() const { return text_; }
  // The box's frame.
  virtual XRect GetRect() const { return box_.GetFrame(); }
  virtual void MoveTo(const XPoint& at);
  virtual void MoveBy(const XPoint& delta);

  CTextBox& GetBox() { return box_; }

 private:
  void OnMessage(const XString& text) override { Receive(text); }
  void Listen(Broadcaster* broadcaster);

  XString text_;
  XString shown_;     // the text the box was last given
  bool showing_ = false;
  CTextBox box_;
};
