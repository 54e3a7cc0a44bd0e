// The gesture on a hyperlink of a text box, from the press to the release: the link shows its
// pressed colours while the pointer is on its characters and its normal ones elsewhere, and a
// release on them activates it (its command is posted). The box starts it when a press falls
// on the characters of an enabled link; it is bound to the box's pane, whose coordinates the
// events come in.
#pragma once
#include "framework/display/XTracker.h"
#include "widgets/text/EmbedObj.h"

class CTextBox;
class EmbedHyperLink;

class CTextHyperLinkTracker : public XTracker {
 public:
  // Holds the link through a reference of its own for the whole gesture.
  CTextHyperLinkTracker(CTextBox& box, EmbedRef& ref);
  ~CTextHyperLinkTracker() override;

  // The press time recorded and the link pressed.
  void OnBegin(const XEvent& event) override;
  XEvent& ConvertEvent(XEvent& out, const XEvent& event) override;
  // Pressed exactly while the point is a hit.
  void OnMove(const XEvent& event) override;
  // Released (its pressed look held long enough); a release on a hit activates the link.
  int OnEnd(const XEvent& event) override;
  // The point (the pane's coordinates), made relative to the box's frame, lies inside the box's
  // text rectangle at a character position the link covers.
  virtual bool HitTest(const XPoint& point);

  // The box is going away: the rest of the gesture draws and posts nothing (the release
  // still lets the link go).
  static void ForgetBox(const CTextBox* box);

  CTextBox* GetBox() const { return box_; }
  EmbedHyperLink* GetLink() const { return link_; }

 private:
  CTextBox* box_;
  EmbedRef ref_;
  LONG mark_;
  EmbedHyperLink* link_;
};
