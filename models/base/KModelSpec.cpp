/*
 * Draws the spec id that a range or set stands for; each call draws anew, so two calls may differ.
 */
#include "models/base/KModelSpec.h"

#include "framework/core/XRandom.h"

#include <cstdint>

void KModelSpec::Parse(const CTextBuffer&, LONG&) {}

std::unique_ptr<KModelSpec> KModelSpec::NewSpec() const { return std::make_unique<KModelSpec>(); }

KRangeSpec::KRangeSpec(LONG id, LONG min, LONG max) : min_(min), max_(max) { SetId(id); }

std::unique_ptr<KModelSpec> KRangeSpec::NewSpec() const { return std::make_unique<KRangeSpec>(0, 0, 0); }

std::optional<LONG> KRangeSpec::Choose() const {
  if (max_ <= min_) return min_;
  // Counted in 64 bits because the width can exceed a LONG. From 2 to 4 the span is 3 and the draw
  // adds 0, 1 or 2; a range wider than the cap never gives its top ids.
  const std::int64_t span = std::min<std::int64_t>(std::int64_t(max_) - min_ + 1, 0x7FFFFFFF);
  return LONG(min_ + RandomBelow(LONG(span)));
}

KSetSpec::KSetSpec(LONG id, std::vector<LONG> members) : members_(std::move(members)) { SetId(id); }

std::unique_ptr<KModelSpec> KSetSpec::NewSpec() const { return std::make_unique<KSetSpec>(0, std::vector<LONG>{}); }

std::optional<LONG> KSetSpec::Choose() const {
  if (members_.empty()) return std::nullopt;
  return members_[std::size_t(RandomBelow(LONG(members_.size())))];
}
