/*
 * Stores an action's keys in one flat array beside its node names and hands them to models matched
 * by name. Each lookup first brings the frame into range through KeptFrame, whose -1 means there
 * is nothing to apply, and then picks the key by frame and node. Set has to come before the rest,
 * since it fixes the counts that bound the other calls.
 */
#include "engine3d/models/RModelAction.h"

#include "engine3d/models/RModel.h"

#include <algorithm>
#include <cstring>

void RModelAction::Set(std::string_view name, int frames, int nodes, const char* names, const RMatrix* keys) {
  frames = std::max(frames, 0);
  nodes = std::max(nodes, 0);
  // Both arrays are built before any member changes, so keys may come from this action's own
  // GetKeys, and a failed allocation leaves the old action whole.
  std::vector<NodeName> newNames(std::size_t(nodes), NodeName{});
  std::vector<RMatrix> newKeys(std::size_t(frames) * std::size_t(nodes));
  if (names != nullptr)
    for (int i = 0; i < nodes; ++i) {
      std::memcpy(newNames[std::size_t(i)].data(), names + std::size_t(i) * 16, kMaxNameLength);
      newNames[std::size_t(i)][kMaxNameLength] = 0;
    }
  if (keys != nullptr) std::copy(keys, keys + newKeys.size(), newKeys.begin());
  names_ = std::move(newNames);
  keys_ = std::move(newKeys);
  frames_ = frames;
  nodes_ = nodes;
  SetName(name);
}

void RModelAction::SetNodeName(int node, std::string_view name) {
  if (node < 0 || node >= nodes_) return;
  NodeName& slot = names_[std::size_t(node)];
  slot.fill(0);
  std::memcpy(slot.data(), name.data(), std::min(name.size(), kMaxNameLength));
}

const char* RModelAction::GetNodeName(int node) const {
  return node >= 0 && node < nodes_ ? names_[std::size_t(node)].data() : "";
}

// With 10 frames, -3 becomes 0 and 12 becomes 9.
int RModelAction::KeptFrame(int frame) const { return frames_ <= 0 ? -1 : std::clamp(frame, 0, frames_ - 1); }

void RModelAction::ApplyFrame(int frame, const RModelList& models) const {
  const int f = KeptFrame(frame);
  if (f < 0) return;
  for (int i = 0; i < nodes_; ++i)
    if (RModel* model = models.FindByName(names_[std::size_t(i)].data())) model->SetTransform(Key(f, i));
}

void RModelAction::ApplyFrameToModels(int frame, RModel* const* models, int count) const {
  const int f = KeptFrame(frame);
  if (f < 0 || models == nullptr) return;
  for (int i = 0; i < nodes_; ++i)
    for (int k = 0; k < count; ++k)
      if (models[k] != nullptr && models[k]->HasName(names_[std::size_t(i)].data())) {
        // Only the first model of that name is driven. When two nodes share a name, the later
        // node's key overwrites the earlier one's, whereas GetKey answers the first.
        models[k]->SetTransform(Key(f, i));
        break;
      }
}

const RMatrix* RModelAction::GetKey(int frame, std::string_view nodeName) const {
  const int f = KeptFrame(frame);
  if (f < 0) return nullptr;
  // The answer points into keys_ and lasts until the next Set.
  for (int i = 0; i < nodes_; ++i)
    if (SameName(names_[std::size_t(i)].data(), nodeName)) return &Key(f, i);
  return nullptr;
}
