// A keyframed action: for each frame, one transform per node, nodes named like the models they
// drive. Applying a frame gives every model of that name the node's key as its transform.
#pragma once
#include "engine3d/maths/RMatrix.h"
#include "engine3d/models/RNamedObj.h"
#include "engine3d/models/RNamedObjList.h"

#include <array>
#include <string_view>
#include <vector>

class RModelAction : public RNamedObj {
 public:
  using NodeName = std::array<char, kMaxNameLength + 1>;

  RModelAction() = default;

  // Replaces the action: frames x nodes keys, frame-major (node i of frame f is key
  // f * nodes + i), copied from keys when given (identity otherwise), node names from names
  // (16 bytes each) when given (empty otherwise). Negative counts count as 0.
  void Set(std::string_view name, int frames, int nodes, const char* names, const RMatrix* keys);
  // Names node i (up to 15 characters); nothing for a node outside the action.
  void SetNodeName(int node, std::string_view name);

  // The frame's key of every node to the first model of the list with the node's name (nodes
  // without a model are skipped). A frame outside 0 .. frames - 1 is kept within them; an
  // action without frames does nothing.
  void ApplyFrame(int frame, const RModelList& models) const;
  // The same over an array of models: for each node, the first model whose name matches.
  void ApplyFrameToModels(int frame, RModel* const* models, int count) const;
  // The key of the frame (kept within the frames) for the first node of the name, or null.
  const RMatrix* GetKey(int frame, std::string_view nodeName) const;

  int GetFrameCount() const { return frames_; }
  int GetNodeCount() const { return nodes_; }
  const char* GetNodeName(int node) const;
  const RMatrix* GetKeys() const { return keys_.data(); }

 private:
  // The frame kept within the action; -1 when it has none.
  int KeptFrame(int frame) const;
  const RMatrix& Key(int frame, int node) const { return keys_[std::size_t(frame) * std::size_t(nodes_) + std::size_t(node)]; }

  int frames_ = 0;
  int nodes_ = 0;
  std::vector<NodeName> names_;
  std::vector<RMatrix> keys_;
};
