// The base of every named object of the 3-D engine (models, materials, textures, action
// nodes): a name of at most 15 characters, compared without regard to case, and the link to
// the next object of the list that holds it. The list's owner links and unlinks.
#pragma once
#include <cstddef>
#include <string_view>

// The names agree, letters compared without regard to case.
bool SameName(std::string_view a, std::string_view b);

class RNamedObj {
 public:
  static constexpr std::size_t kMaxNameLength = 15;

  RNamedObj() = default;
  RNamedObj(const RNamedObj&) = delete;
  RNamedObj& operator=(const RNamedObj&) = delete;
  virtual ~RNamedObj() = default;

  const char* GetName() const { return name_; }
  // Keeps the first 15 characters.
  void SetName(std::string_view name);
  // The names agree, letters compared without regard to case.
  bool HasName(std::string_view name) const;

  RNamedObj* next = nullptr;  // the following object of the holding list; not owned

 private:
  char name_[kMaxNameLength + 1] = {};
};
