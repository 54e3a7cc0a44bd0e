// A callable over rectangles: what a damage region hands each of its rectangles to.
#pragma once
#include "framework/core/XRect.h"

#include <utility>

class XRectFunctor {
 public:
  virtual ~XRectFunctor() = default;
  virtual void operator()(const XRect& rect) = 0;
};

// Wraps any callable taking a rectangle, for the places that need only a lambda.
template <class F>
class XRectLambda final : public XRectFunctor {
 public:
  explicit XRectLambda(F f) : f_(std::move(f)) {}
  void operator()(const XRect& rect) override { f_(rect); }

 private:
  F f_;
};
