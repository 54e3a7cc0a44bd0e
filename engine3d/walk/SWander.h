// Walk controllers: objects that turn input into motion of an S3DView, called once per frame.
#pragma once

struct S3DView;

class SWander {
 public:
  virtual ~SWander() = default;
  virtual void Move(S3DView& view) = 0;
  virtual void Turn(S3DView& view) = 0;
  virtual void ClearBindings() = 0;
  virtual bool HasBindings() const = 0;
};
