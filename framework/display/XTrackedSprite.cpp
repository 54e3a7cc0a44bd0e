/*
 * Tells the current tracker, if one exists, that a sprite dies.
 */
#include "framework/display/XTrackedSprite.h"

#include "framework/display/XTracker.h"

XTrackedSprite::~XTrackedSprite() {
  if (XTracker* tracker = GetCurrentTracker()) tracker->ForgetSprite(this);
}
