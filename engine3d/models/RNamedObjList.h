// The lists that keep the engine's named objects (materials, textures, models, actions) and
// find them by name. An object is linked through its own next link, so it is in at most one
// list, and the list owns it: the list's destructor and Delete destroy objects, Remove hands one
// back to the caller.
#pragma once
#include "engine3d/models/RNamedObj.h"

#include <memory>
#include <string_view>

class RNamedObjList {
 public:
  RNamedObjList() = default;
  RNamedObjList(const RNamedObjList&) = delete;
  RNamedObjList& operator=(const RNamedObjList&) = delete;
  virtual ~RNamedObjList();

  // Takes the object and puts it first; an object already in the list stays as it is. Answers
  // the object.
  RNamedObj* Add(std::unique_ptr<RNamedObj> object);
  // Unlinks and destroys the object; nothing when it is not in the list.
  void Delete(RNamedObj* object);
  // Unlinks the object and hands it back; null when it is not in the list.
  std::unique_ptr<RNamedObj> Remove(RNamedObj* object);
  // The first object from the front whose name equals the name, letters without regard to case.
  RNamedObj* FindByName(std::string_view name) const;
  bool Contains(const RNamedObj* object) const;
  // Destroys every object.
  void DeleteAll();

  RNamedObj* GetFirst() const { return first_; }
  int GetCount() const { return count_; }

 private:
  // Unlinks the object; false when it is not in the list.
  bool Unlink(RNamedObj* object);

  RNamedObj* first_ = nullptr;  // owned, with every object linked after it
  int count_ = 0;
};

// A list of one kind of object: the same list with typed answers.
template <class T>
class RTypedObjList : public RNamedObjList {
 public:
  T* Add(std::unique_ptr<T> object) { return static_cast<T*>(RNamedObjList::Add(std::move(object))); }
  T* FindByName(std::string_view name) const { return static_cast<T*>(RNamedObjList::FindByName(name)); }
  T* GetFirst() const { return static_cast<T*>(RNamedObjList::GetFirst()); }
  static T* Next(const T* object) { return static_cast<T*>(object->next); }
  std::unique_ptr<T> Remove(T* object) {
    return std::unique_ptr<T>(static_cast<T*>(RNamedObjList::Remove(object).release()));
  }
};

class RMaterial;
class RTexture;
class RModel;
class RModelAction;
using RMaterialList = RTypedObjList<RMaterial>;
using RTextureList = RTypedObjList<RTexture>;
using RModelList = RTypedObjList<RModel>;
using RModelActionList = RTypedObjList<RModelAction>;
