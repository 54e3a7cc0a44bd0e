/*
 * Settles when a drawing object is freed: Delete on a selected object only sets deletePending_,
 * and the ReleaseSelection that brings selections_ to zero destroys it.
 */
#include "platform/gdi/GdiObject.h"

namespace platform {

void GdiObject::ReleaseSelection(GdiObject* obj) {
  if (!obj) return;
  if (obj->selections_ > 0) --obj->selections_;
  if (obj->selections_ == 0 && obj->deletePending_) delete obj;
}

bool GdiObject::Delete(GdiObject* obj) {
  if (!obj || obj->stock_) return false;
  if (obj->selections_ > 0) {
    obj->deletePending_ = true;
    return true;
  }
  delete obj;
  return true;
}

}  // namespace platform

BOOL DeleteObject(HGDIOBJ obj) { return platform::GdiObject::Delete(obj) ? TRUE : FALSE; }
