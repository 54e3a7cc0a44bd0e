/*
 * Links objects through their own next pointers, turning owning pointers into plain ones on the
 * way in and back again on the way out. Additions go to the front, so a search by name meets the
 * newest object first.
 */
#include "engine3d/models/RNamedObjList.h"

RNamedObjList::~RNamedObjList() { DeleteAll(); }

bool RNamedObjList::Contains(const RNamedObj* object) const {
  for (const RNamedObj* o = first_; o != nullptr; o = o->next)
    if (o == object) return true;
  return false;
}

RNamedObj* RNamedObjList::Add(std::unique_ptr<RNamedObj> object) {
  if (!object) return nullptr;
  // Letting go of the pointer here keeps the object from being destroyed by a second owner.
  if (Contains(object.get())) return object.release();  // already owned here
  RNamedObj* o = object.release();
  o->next = first_;
  first_ = o;
  ++count_;
  return o;
}

bool RNamedObjList::Unlink(RNamedObj* object) {
  for (RNamedObj** link = &first_; *link != nullptr; link = &(*link)->next) {
    if (*link != object) continue;
    *link = object->next;
    object->next = nullptr;
    --count_;
    return true;
  }
  return false;
}

void RNamedObjList::Delete(RNamedObj* object) {
  if (object != nullptr && Unlink(object)) std::unique_ptr<RNamedObj> gone(object);
}

std::unique_ptr<RNamedObj> RNamedObjList::Remove(RNamedObj* object) {
  if (object == nullptr || !Unlink(object)) return nullptr;
  return std::unique_ptr<RNamedObj>(object);
}

RNamedObj* RNamedObjList::FindByName(std::string_view name) const {
  for (RNamedObj* o = first_; o != nullptr; o = o->next)
    if (o->HasName(name)) return o;
  return nullptr;
}

void RNamedObjList::DeleteAll() {
  while (first_ != nullptr) {
    // gone destroys the object at the end of the pass, after first_ has moved on through its next
    // link.
    std::unique_ptr<RNamedObj> gone(first_);
    first_ = first_->next;
  }
  count_ = 0;
}
