/*
 * Implements the two damage regions, a single growing rectangle and a short list that joins near
 * neighbours. Merge works by double dispatch: the receiver calls AddToList or AddToRect on the
 * other region, which adds its rectangles back one by one. The list holds at least one slot, an
 * empty rectangle standing for no damage, and its adding and clipping methods end in Coalesce to
 * restore that form.
 */
#include "framework/display/XDamage.h"

#include <algorithm>
#include <array>

namespace {

// Closed test: rectangles that only share an edge still meet.
bool MeetsClosed(const XRect& a, const XRect& b) {
  return !(b.right < a.left || a.right < b.left || b.bottom < a.top || a.bottom < b.top);
}

}  // namespace

void XDamage::ForEachRect(XRectFunctor& functor) const { functor(GetBounds()); }

// --- one rectangle ---------------------------------------------------------------------------

bool XRectDamage::IsEmpty() const { return rect_.IsEmpty(); }
bool XRectDamage::Intersects(const XRect& r) const { return MeetsClosed(rect_, r); }
bool XRectDamage::Contains(const XPoint& p) const { return rect_.Contains(p); }
XRect XRectDamage::GetBounds() const { return rect_; }
void XRectDamage::Reset() { rect_ = kEmptyRect; }
void XRectDamage::Set(const XRect& r) { rect_ = r; }
void XRectDamage::Offset(const XPoint& p) { rect_ = rect_.OffsetBy(p); }
void XRectDamage::Add(const XRect& r) { rect_ = rect_.Union(r); }
void XRectDamage::ClipOut(const XRect& r) { rect_ = rect_.SubtractRect(r); }
void XRectDamage::ClipTo(const XRect& r) { rect_ = rect_.Intersect(r); }
void XRectDamage::Merge(const XDamage& other) { other.AddToRect(*this); }
void XRectDamage::AddTo(XDamage& target) const { target.Add(rect_); }
void XRectDamage::AddToList(XRectListDamage& target) const { target.Add(rect_); }
void XRectDamage::AddToRect(XRectDamage& target) const { target.Add(rect_); }
void XRectDamage::ForEachRect(XRectFunctor& functor) const { functor(rect_); }

// --- list of rectangles ----------------------------------------------------------------------

bool XRectListDamage::AreNear(const XRect& a, const XRect& b) {
  if (a.IsEmpty() || b.IsEmpty()) return false;
  if (a.left <= b.right && a.right >= b.left && a.top <= b.bottom && a.bottom >= b.top) {
    return true;
  }
  // Gaps in 64 bits: far-apart rectangles must not wrap round into near ones.
  int64_t dx = int64_t{b.left} - a.right;
  if (dx < 0) dx = int64_t{a.left} - b.right;
  int64_t dy = int64_t{b.top} - a.bottom;
  if (dy < 0) dy = int64_t{a.top} - b.bottom;
  return dx <= kNearAcross && dy <= kNearDown;
}

bool XRectListDamage::IsEmpty() const {
  if (count_ <= 0) return true;
  if (count_ == 1 && rects_[0].IsEmpty()) return true;
  return GetBounds().IsEmpty();
}

bool XRectListDamage::Intersects(const XRect& r) const {
  if (r.IsEmpty()) return false;
  for (int32_t i = 0; i < count_; ++i) {
    if (MeetsClosed(rects_[i], r)) return true;
  }
  return false;
}

bool XRectListDamage::Contains(const XPoint& p) const {
  for (int32_t i = 0; i < count_; ++i) {
    if (rects_[i].Contains(p)) return true;
  }
  return false;
}

XRect XRectListDamage::GetBounds() const {
  XRect bounds = kEmptyRect;
  for (int32_t i = 0; i < count_; ++i) bounds = bounds.Union(rects_[i]);
  return bounds;
}

void XRectListDamage::Reset() {
  count_ = 1;
  rects_[0] = kEmptyRect;
}

void XRectListDamage::Set(const XRect& r) {
  count_ = 1;
  rects_[0] = r;
}

void XRectListDamage::Offset(const XPoint& p) {
  for (int32_t i = 0; i < count_; ++i) rects_[i] = rects_[i].OffsetBy(p);
}

void XRectListDamage::Add(const XRect& r) {
  if (r.IsEmpty()) return;
  // The empty placeholder is overwritten instead of taking up a slot beside the first real
  // rectangle.
  if (count_ == 1 && rects_[0].IsEmpty()) {
    rects_[0] = r;
    return;
  }
  bool merged = false;
  for (int32_t i = 0; i < count_; ++i) {
    if (AreNear(rects_[i], r)) {
      rects_[i] = rects_[i].Union(r);
      merged = true;
      // Joining the first near rectangle is enough, because Coalesce then joins any others that
      // the grown one has come close to.
      break;
    }
  }
  if (!merged) {
    if (count_ < kCapacity) {
      rects_[count_++] = r;
    } else {
      // The list is full and r is near none of it, so one rectangle around everything replaces all
      // 16; the region grows but loses no area.
      const XRect all = r.Union(GetBounds());
      count_ = 1;
      rects_[0] = all;
    }
  }
  Coalesce();
}

void XRectListDamage::ClipOut(const XRect& r) {
  if (r.IsEmpty()) return;
  for (int32_t i = 0; i < count_; ++i) rects_[i] = rects_[i].SubtractRect(r);
  Coalesce();
}

void XRectListDamage::ClipTo(const XRect& r) {
  if (r.IsEmpty()) return;
  for (int32_t i = 0; i < count_; ++i) rects_[i] = rects_[i].Intersect(r);
  Coalesce();
}

void XRectListDamage::Merge(const XDamage& other) { other.AddToList(*this); }

void XRectListDamage::AddTo(XDamage& target) const {
  if (&target == this) {
    // Merging a list into itself: walk a copy, since every Add reshapes the list.
    const int32_t n = count_;
    std::array<XRect, kCapacity> copy;
    std::copy(rects_, rects_ + n, copy.begin());
    for (int32_t i = 0; i < n; ++i) target.Add(copy[i]);
    return;
  }
  for (int32_t i = 0; i < count_; ++i) target.Add(rects_[i]);
}

void XRectListDamage::AddToList(XRectListDamage& target) const { AddTo(target); }
void XRectListDamage::AddToRect(XRectDamage& target) const { AddTo(target); }

// The empty test matters even for a fresh list, whose count is 1 for the placeholder.
void XRectListDamage::ForEachRect(XRectFunctor& functor) const {
  for (int32_t i = 0; i < count_; ++i) {
    if (!rects_[i].IsEmpty()) functor(rects_[i]);
  }
}

// Restores the list's form: no two rectangles near each other, no empty slot among several, and a
// count of at least 1.
void XRectListDamage::Coalesce() {
  if (count_ > 1) {
    bool merged = true;
    // A union can come near a rectangle already passed over, so passes repeat until one joins
    // nothing. With (0, 0, 10, 10), (100, 0, 110, 10) and (40, 0, 70, 10), the first pass joins
    // the first and third into (0, 0, 70, 10); only the second pass finds the gap of 30 to the
    // other and gives (0, 0, 110, 10).
    while (merged && count_ > 1) {
      merged = false;
      for (int32_t i = 0; i + 1 < count_; ++i) {
        for (int32_t j = i + 1; j < count_; ++j) {
          if (AreNear(rects_[i], rects_[j])) {
            rects_[i] = rects_[i].Union(rects_[j]);
            rects_[j] = kEmptyRect;
            merged = true;
          }
        }
      }
      while (count_ > 1 && rects_[count_ - 1].IsEmpty()) --count_;
    }
  }
  if (count_ > 1) {
    // Closes the holes left by joining or clipping, keeping the order. kept never runs ahead of i,
    // so no unread rectangle is overwritten.
    int32_t kept = 0;
    for (int32_t i = 0; i < count_; ++i) {
      if (!rects_[i].IsEmpty()) rects_[kept++] = rects_[i];
    }
    count_ = kept;
  }
  // Nothing left, or a single rectangle clipped away: back to the plain empty list.
  if (count_ <= 0 || (count_ == 1 && rects_[0].IsEmpty())) Reset();
}
