// Counts a nesting depth up for a scope and down again however the scope is left.
#pragma once

class XDepthGuard {
 public:
  explicit XDepthGuard(int& depth) : depth_(depth) { ++depth_; }
  ~XDepthGuard() { --depth_; }
  XDepthGuard(const XDepthGuard&) = delete;
  XDepthGuard& operator=(const XDepthGuard&) = delete;

 private:
  int& depth_;
};
