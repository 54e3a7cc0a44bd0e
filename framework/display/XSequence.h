// One 'ANIM' sequence loaded for playing: a private copy of the resource in native byte order,
// checked once, with the playing position and the handles on the sets its references name.
#pragma once
#include "framework/core/ZPointer.h"
#include "framework/formats/XAnimFormat.h"
#include "framework/formats/XResType.h"
#include "platform/base/WinTypes.h"

#include <memory>
#include <vector>

class XAnimSetHandle;

class XSequence {
 public:
  // Fetches, locks and copies the resource; a missing resource raises the resource manager's
  // message and CResourceException, a bad one CResourceException.
  XSequence(XResType type, LONG id);
  // A sequence of the given bytes (swap: of the other byte order).
  XSequence(const BYTE* data, std::size_t size, bool swap);
  ~XSequence();
  XSequence(const XSequence&) = delete;
  XSequence& operator=(const XSequence&) = delete;

  // Copies the data, swaps them when asked, checks them (CResourceException) and marks every
  // key of frame 0 present.
  void Init(const BYTE* data, std::size_t size, bool swap);

  // Preloads every set, picture and sound the reference table names, once; failures are
  // swallowed and tried again at the next start from frame 0.
  void LoadImages();
  // release non-zero: every set handle lets its members go; 0: uses them again.
  void LockImages(int release);

  // Applies the keys of every frame up to frame (clamped to the frames) to keys[0..n-1],
  // without timing; tracks the sequence does not drive become empty when starting over.
  void SeekTo(LONG frame, int n, XAnimKey* keys);
  // Applies every frame due by now, from the frame time next on: its keys to keys[0..n-1], its
  // event codes to events, its sound ids (unless now is INT_MAX) to soundA and soundB; next
  // becomes the time of the following frame.
  void PlayFrames(LONG& next, LONG now, int n, XAnimKey* keys, LONG& soundA, LONG& soundB,
                  std::vector<LONG>& events);

  bool HasEnded() const { return position_ >= LONG(layout_.frameCount); }
  LONG GetPosition() const { return position_; }
  int GetTrackCount() const { return int(layout_.trackCount); }
  LONG GetFrameCount() const { return LONG(layout_.frameCount); }
  bool IsLoaded() const { return loaded_ != 0; }
  std::size_t GetRefCount() const { return layout_.refCount; }

 private:
  const BYTE* Data() const { return static_cast<const BYTE*>(data_.GetData()); }
  void EmptyUndrivenTracks(int n, XAnimKey* keys) const;
  void ApplyKeys(LONG frame, int n, XAnimKey* keys) const;

  ZPointer data_;
  XAnimLayout layout_;
  std::vector<std::unique_ptr<XAnimSetHandle>> refHandles_;
  int loaded_ = 0;
  LONG position_ = 0;
};
