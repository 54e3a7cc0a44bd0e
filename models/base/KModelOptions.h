// The options of the definition tables: whether a model can be handled, which monitors it
// shows, and the kind's own choices (labels, arcs, ...), which each kind's options class reads
// after the common fields.
#pragma once
#include "platform/base/WinTypes.h"

#include <memory>
#include <vector>

class CTextBuffer;

class KModelOptions {
 public:
  KModelOptions() = default;
  virtual ~KModelOptions() = default;
  KModelOptions(const KModelOptions&) = delete;
  KModelOptions& operator=(const KModelOptions&) = delete;

  // A new options object of the same class: id 0, interactive, no layout ids.
  virtual std::unique_ptr<KModelOptions> NewOptions() const;
  // Reads the common fields (id, interactive flag, the layout ids in parentheses) from the
  // group text at position; position ends where the kind's own fields begin. A kind's Parse
  // calls this first.
  virtual void Parse(const CTextBuffer& group, LONG& position);

  LONG GetId() const { return id_; }
  LONG GetInteractive() const { return interactive_; }
  bool IsInteractive() const { return interactive_ != 0; }
  const std::vector<LONG>& GetLayoutIds() const { return layoutIds_; }

 private:
  LONG id_ = 0;
  LONG interactive_ = 1;
  std::vector<LONG> layoutIds_;
};
