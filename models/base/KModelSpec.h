// The specs of the definition tables: what a model shows first. A concrete spec of a kind holds
// the kind's numbers; a range spec stands for a spec id drawn from its range and a set spec for
// one drawn from its members, so that a page can show a different figure each time.
#pragma once
#include "platform/base/WinTypes.h"

#include <memory>
#include <optional>
#include <vector>

class CTextBuffer;

class KModelSpec {
 public:
  KModelSpec() = default;
  virtual ~KModelSpec() = default;
  KModelSpec(const KModelSpec&) = delete;
  KModelSpec& operator=(const KModelSpec&) = delete;

  // Reads the spec's own fields from the group text at position (moved past them); the base
  // reads nothing.
  virtual void Parse(const CTextBuffer& group, LONG& position);
  // A new spec of the same class, empty (on the kinds' prototypes).
  virtual std::unique_ptr<KModelSpec> NewSpec() const;
  // The spec id to follow instead of this spec; 0 for a concrete spec.
  virtual LONG ChooseSpecId() const { return 0; }
  // Whether the spec stands for another (a range or a set).
  virtual bool IsChoice() const { return false; }
  // A range's or set's draw: the id to follow, or none (a set without members).
  virtual std::optional<LONG> Choose() const { return std::nullopt; }

  LONG GetId() const { return id_; }
  void SetId(LONG id) { id_ = id; }

 private:
  LONG id_ = 0;
};

// A spec id drawn uniformly from min to max, both included (min when max is not above it).
class KRangeSpec : public KModelSpec {
 public:
  KRangeSpec(LONG id, LONG min, LONG max);
  std::unique_ptr<KModelSpec> NewSpec() const override;
  LONG ChooseSpecId() const override { return *Choose(); }
  bool IsChoice() const override { return true; }
  std::optional<LONG> Choose() const override;

  LONG GetMin() const { return min_; }
  LONG GetMax() const { return max_; }

 private:
  LONG min_, max_;
};

// One of the member spec ids, drawn uniformly; a set without members stands for no spec.
class KSetSpec : public KModelSpec {
 public:
  KSetSpec(LONG id, std::vector<LONG> members);
  std::unique_ptr<KModelSpec> NewSpec() const override;
  LONG ChooseSpecId() const override { return Choose().value_or(0); }
  bool IsChoice() const override { return true; }
  std::optional<LONG> Choose() const override;

  const std::vector<LONG>& GetMembers() const { return members_; }

 private:
  std::vector<LONG> members_;
};
