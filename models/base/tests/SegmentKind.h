// A small kind of model for the base's tests, built on the frame as the real kinds are: a spec
// of one model point, options with one number of their own, a drawing of a fixed endpoint at
// the model point (50, 50) and a free one at the spec's point joined by a segment figure, which
// sends its length in units (value type 1) and the drawing's spec id (value type 2), and a state
// of the free end's offset from the drawing's corner. The figure counts its drawings, erasures
// and recomputations; a second, hidden endpoint follows the free one through a nested change.
#pragma once
#include "models/base/KEndpoint.h"
#include "models/base/KGeomObject.h"
#include "models/base/KModel.h"
#include "models/base/KModelGroup.h"
#include "models/base/KModelLines.h"
#include "models/base/KModelManager.h"
#include "models/base/KModelOptions.h"
#include "models/base/KModelSpec.h"
#include "models/draw/RoundHalfAway.h"
#include "widgets/text/CTextBuffer.h"
#include "widgets/text/CTextScanner.h"

#include <cmath>
#include <memory>
#include <string>

namespace modeltest {

class PointSpec : public KModelSpec {
 public:
  void Parse(const CTextBuffer& group, LONG& position) override {
    CTextBuffer text(group);
    CTextScanner s(text);
    s.ReadInt(position, x, ' ', 1);
    s.ReadInt(position, y, ' ', 1);
  }
  std::unique_ptr<KModelSpec> NewSpec() const override { return std::make_unique<PointSpec>(); }
  LONG x = 0, y = 0;
};

class PointOptions : public KModelOptions {
 public:
  std::unique_ptr<KModelOptions> NewOptions() const override { return std::make_unique<PointOptions>(); }
  void Parse(const CTextBuffer& group, LONG& position) override {
    KModelOptions::Parse(group, position);
    CTextBuffer text(group);
    CTextScanner(text).ReadInt(position, mark, ' ', 1);
  }
  LONG mark = 0;
};

class SegmentState : public KModelState {
 public:
  XPoint end;
};

// The segment between two endpoints, thick, in the secondary colour.
class SegmentFigure : public KGeomObject {
 public:
  SegmentFigure(KModelLines& drawing, KEndpoint& a, KEndpoint& b, KModelLines::Broadcaster& length)
      : KGeomObject(drawing), a_(a), b_(b), length_(length) {
    SetColor(KModelManager::GetManager().GetSecondaryDrawColor());
    a.Attach(this);
    b.Attach(this);
  }
  void Recompute(KEndpoint&) override { ++recomputes; }
  void Draw(int erase) override {
    ++(erase ? erasures : draws);
    GetDrawing().GetBuffer().DrawThickLineAt(a_.GetPosition().x, a_.GetPosition().y, b_.GetPosition().x,
                                             b_.GetPosition().y, DrawColor(erase));
  }
  void BroadcastValue() override { length_.Broadcast(std::to_string(RoundHalfAway(Length() * 0.1))); }
  double Length() const {
    const XPoint d = b_.GetPosition() - a_.GetPosition();
    return std::sqrt(double(d.x) * d.x + double(d.y) * d.y);
  }

  int draws = 0, erasures = 0, recomputes = 0;

 private:
  KEndpoint& a_;
  KEndpoint& b_;
  KModelLines::Broadcaster& length_;
};

// A figure that keeps a hidden endpoint of its own one pixel right of the free end: moving the
// free end moves the hidden one in a change inside the change.
class FollowerFigure : public KGeomObject {
 public:
  FollowerFigure(KModelLines& drawing, KEndpoint& leader, KEndpoint& follower)
      : KGeomObject(drawing), leader_(leader), follower_(follower) {
    leader.Attach(this);
  }
  void Recompute(KEndpoint& endpoint) override {
    if (&endpoint == &leader_) follower_.MoveTo(leader_.GetPosition() + XPoint(1, 0));
  }
  void Draw(int erase) override { ++(erase ? erasures : draws); }

  int draws = 0, erasures = 0;

 private:
  KEndpoint& leader_;
  KEndpoint& follower_;
};

class SegmentLines : public KModelLines {
 public:
  SegmentLines(const XRect& rect, const KModelSpec& spec, const PointOptions& options)
      : KModelLines(rect, spec), options_(options) {
    Build(spec);
  }
  ~SegmentLines() override { Clear(); }

  Broadcaster* GetValueBroadcaster(LONG valueType) override {
    if (valueType == 1) return &length;
    if (valueType == 2) return &specText;
    return nullptr;
  }
  void BroadcastValues() override {
    ++broadcasts;
    if (segment) segment->BroadcastValue();
    specText.Broadcast(std::to_string(builtFrom));
  }
  std::unique_ptr<KModelState> NewState() override { return std::make_unique<SegmentState>(); }
  void SaveState(KModelState& state) override {
    KModelLines::SaveState(state);
    static_cast<SegmentState&>(state).end = end->GetPosition() - GetRect().TopLeft();
  }
  void RestoreState(std::unique_ptr<KModelState> state) override {
    end->MoveTo(GetRect().TopLeft() + static_cast<SegmentState&>(*state).end);
    ++restores;
    KModelLines::RestoreState(std::move(state));
  }
  void Rebuild(const KModelSpec& spec, int lock) override {
    Clear();
    Build(spec);
    ++rebuilds;
    if (lock) {
      centre->Lock();
      end->Lock();
    }
  }
  XPoint Pixel(LONG x, LONG y) const { return GetRect().TopLeft() + ModelToPixel({x, y}); }

  Broadcaster length, specText;
  std::unique_ptr<KEndpoint> centre, end, hidden;
  std::unique_ptr<SegmentFigure> segment;
  std::unique_ptr<FollowerFigure> follower;
  LONG builtFrom = 0;
  int broadcasts = 0, restores = 0, rebuilds = 0;

 private:
  void Build(const KModelSpec& spec) {
    const auto& point = static_cast<const PointSpec&>(spec);
    builtFrom = spec.GetId();
    const int locked = options_.IsInteractive() ? 0 : 1;
    const XPoint c = Pixel(50, 50), e = Pixel(point.x, point.y);
    centre = std::make_unique<KEndpoint>(c.x, c.y, *this, 1);
    end = std::make_unique<KEndpoint>(e.x, e.y, *this, locked);
    hidden = std::make_unique<KEndpoint>(e.x + 1, e.y, *this, 1);
    segment = std::make_unique<SegmentFigure>(*this, *centre, *end, length);
    follower = std::make_unique<FollowerFigure>(*this, *end, *hidden);
    RedrawObjects();
  }
  void Clear() {
    GetBuffer().Fill(0);
    follower.reset();
    segment.reset();
    hidden.reset();
    end.reset();
    centre.reset();
  }

  const PointOptions& options_;
};

class SegmentGroup : public KModelGroup {
 public:
  using KModelGroup::KModelGroup;
  std::unique_ptr<KModelLines> CreateLines(const XRect& rect, const KModelSpec& spec) override {
    return std::make_unique<SegmentLines>(rect, spec, static_cast<const PointOptions&>(GetOptions()));
  }
  LONG GetValue(LONG valueType) override {
    auto* lines = static_cast<SegmentLines*>(GetLines());
    if (lines == nullptr || valueType != 1) return -1;
    return RoundHalfAway(lines->segment->Length() * 0.1);
  }
  SegmentLines* Lines() const { return static_cast<SegmentLines*>(GetLines()); }
};

class SegmentModel : public KModel {
 public:
  explicit SegmentModel(int kind) : kind_(kind) {}
  int GetKind() const override { return kind_; }
  std::unique_ptr<KModelGroup> CreateGroup(const KModelOptions& options, const KModelFormat& format) override {
    return std::make_unique<SegmentGroup>(options, format);
  }
  SegmentGroup* Group() const { return static_cast<SegmentGroup*>(GetGroup()); }
  SegmentLines* Lines() const { return Group() ? Group()->Lines() : nullptr; }

 private:
  int kind_;
};

inline const PointSpec kPointSpec;
inline const PointOptions kPointOptions;

// The segment kind under the kind's keyword.
inline void RegisterSegmentKind(KModelManager& manager, int kind) {
  manager.RegisterKind(kind, {[kind] { return std::make_unique<SegmentModel>(kind); }, &kPointSpec, &kPointOptions});
}

}  // namespace modeltest
