// A model drawing as it was when its model was hidden: the concrete spec it was made from and
// whatever its kind saves (endpoint positions and the like), kept by the manager's queue so that
// the model read again in its place takes it back.
#pragma once
#include "platform/base/WinTypes.h"

class KModelState {
 public:
  KModelState() = default;
  virtual ~KModelState() = default;
  KModelState(const KModelState&) = delete;
  KModelState& operator=(const KModelState&) = delete;

  LONG GetSpecId() const { return specId_; }
  void SetSpecId(LONG id) { specId_ = id; }

 private:
  LONG specId_ = 0;
};
