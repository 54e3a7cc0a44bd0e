// A model of a page text (one subclass per kind): the reference it was read from (format,
// spec and options ids), the group it is placed with, and a drawing state waiting to be taken
// back. Made by the manager from a reference; shown at a point (the spec resolved anew each
// time), moved with its drawing kept, shown with another spec, hidden (its drawing handed to
// the manager's state queue) and, when deleted, hidden first.
//
// A model whose format or options record is missing has no group: it shows nothing and answers
// -1; so does one whose spec resolves to none.
#pragma once
#include "framework/core/XPoint.h"
#include "models/base/KModelGroup.h"
#include "models/base/KModelState.h"

#include <memory>

class CTextBuffer;

class KModel {
 public:
  KModel() = default;
  // Hidden first unless it was hidden since it was last shown; the manager forgets it as its
  // current model.
  virtual ~KModel();
  KModel(const KModel&) = delete;
  KModel& operator=(const KModel&) = delete;

  virtual int GetKind() const = 0;
  // Appends the kind's keyword.
  virtual void WriteKeyword(CTextBuffer& text) const;
  // The group's drawing rebuilt for the spec (resolved anew); nothing when the model is not
  // placed, or when the spec resolves to none (the drawing stays as it is).
  virtual void ShowSpec(LONG specId, int lock);
  // The kind's group for its records; none in the base.
  virtual std::unique_ptr<KModelGroup> CreateGroup(const KModelOptions& options, const KModelFormat& format);
  // Places the model at the point with its spec resolved anew, the waiting state taken back.
  virtual void Show(const XPoint& point);
  // The drawing's state to the manager's queue (an empty place without a drawing), the group
  // deleted.
  virtual void Hide();

  // Format, spec and options ids from the text at position (moved past them; the last to the
  // end); a state the manager hands back replaces the spec id by its own; then the group.
  void ReadReference(const CTextBuffer& text, LONG& position);
  // "keyword format spec options".
  void WriteReference(CTextBuffer& text) const;
  // The background picture's size; empty without a group.
  XSize GetExtent() const;
  // The group's answer, -1 without a placed group.
  LONG GetValue(LONG valueType) const;
  // Shown: placed again at the point with its drawing as it is. Not shown: shown there.
  void MoveTo(const XPoint& point);
  // The interactive flag of the options record (none: not interactive).
  bool IsInteractive() const;
  const KModelFormat* FindFormat() const;
  const KModelOptions* FindOptions() const;

  bool IsShown() const { return shown_; }
  KModelGroup* GetGroup() const { return group_.get(); }
  LONG GetFormatId() const { return formatId_; }
  LONG GetSpecId() const { return specId_; }
  LONG GetOptionsId() const { return optionsId_; }
  bool HasPendingState() const { return pending_ != nullptr; }

 private:
  // The group of the model's records, when both exist.
  void MakeGroup();

  std::unique_ptr<KModelGroup> group_;
  std::unique_ptr<KModelState> pending_;
  LONG formatId_ = 0, specId_ = 0, optionsId_ = 0;
  bool shown_ = false;
  bool hidden_ = false;  // hidden since last shown: its state was handed over
};
