// Where an animation stands in its layer's z order: its z and the animation just in front of
// it (none when it was the front-most). A drag saves it and puts the animation back behind the
// same neighbour when the drag ends.
#pragma once
#include <cstdint>

class XAnimation;

struct XZPlacement {
  int32_t z = 0;
  XAnimation* inFront = nullptr;
  // 0 until a placement has been taken.
  int valid = 0;
};
