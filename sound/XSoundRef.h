// Sound resources. A sound id becomes one shared, purgeable XSoundRef holding the sound's bytes:
// a 'WAVE' resource as stored (a RIFF WAVE image), an 'IMA ' resource decoded once to PCM of
// the program's format when it loads. The sound-format registry tries 'IMA ' before 'WAVE'
// within each resource source, so an id that a source has under both loads as IMA.
#pragma once
#include "framework/core/XPurgeable.h"
#include "framework/services/XSoundServices.h"
#include "framework/resources/XMemBlock.h"
#include "framework/formats/XResType.h"
#include "framework/resources/XResourceCreatorRegistry.h"
#include "platform/base/Mmsystem.h"

#include <memory>
#include <span>
#include <vector>

class CSoundChannel;

constexpr XResType kWaveResType = 'WAVE';
constexpr XResType kImaResType = 'IMA ';

class XSoundRef : public XPurgeable {
 public:
  explicit XSoundRef(LONG id);
  ~XSoundRef() override;

  // Purgeable only while no play or lock uses it.
  bool MayPurge() const override;
  LONG PurgeableSize() const override { return 32; }
  // Nothing while in use; otherwise drops the bytes and the ref itself (a later use makes it
  // again from the resource).
  void Purge() override;
  virtual DWORD GetDurationMs() const = 0;
  // Starts a play of the sound on the channel, handing it the lock (the channel's use of the
  // sound, released at event 2); the device's result.
  virtual MMRESULT PlayOn(CSoundChannel& channel, std::unique_ptr<XSoundRefLock> lock, bool queue, bool loop) = 0;

  LONG GetId() const { return id_; }
  LONG GetUses() const { return uses_; }
  // A use (a lock or a play): the first pins the ref in the purge cache, the last lets it go;
  // both stamp the use time.
  void AddUse();
  void DropUse();

 private:
  LONG id_;
  LONG uses_ = 0;
};

// A sound loaded from its resource into memory.
class CRsrcSoundRef : public XSoundRef {
 public:
  // Reads (type, id) into memory; CResourceException when no source has it.
  CRsrcSoundRef(XResType type, LONG id);
  ~CRsrcSoundRef() override;

  bool MayPurge() const override;
  LONG PurgeableSize() const override { return 32 + LONG(Bytes().size()); }
  MMRESULT PlayOn(CSoundChannel& channel, std::unique_ptr<XSoundRefLock> lock, bool queue, bool loop) override;
  // The bytes a play hands the device.
  virtual std::span<const BYTE> Bytes() const;

 protected:
  void OnFirstLock() override;
  void OnLastUnlock() override;
  std::unique_ptr<XMemHandle> handle_;
};

// 'WAVE': the whole resource, header included.
class CWaveSoundRef final : public CRsrcSoundRef {
 public:
  explicit CWaveSoundRef(LONG id) : CRsrcSoundRef(kWaveResType, id) {}
  // The 'data' chunk's bytes at the 'fmt ' chunk's rate; 0 for an image that does not read.
  DWORD GetDurationMs() const override;
};

// 'IMA ': the decoded image is kept, a PCM RIFF image of the program's format; a play gets all
// of it, of which the mixer and DirectSound play the 'data' chunk (CSoundMemReader::
// PlayableBytes) and WaveMix opens the whole.
class CIMASoundRef final : public CRsrcSoundRef {
 public:
  // CMemoryException when memory runs out; CResourceException for data it refuses.
  explicit CIMASoundRef(LONG id);
  std::span<const BYTE> Bytes() const override;
  // The decoded samples at the program's rate.
  DWORD GetDurationMs() const override;
  const std::vector<BYTE>& GetImage() const { return image_; }

 private:
  std::vector<BYTE> image_;
};

// The registries, in a namespace of their own: the framework's functions of the same names
// reach these through the sound services (CSoundServices.h).
namespace sound {

// The sound-format registry ('IMA ', then 'WAVE', registered by the first XSoundChannel).
XResourceCreatorRegistry<XSoundRef>& SoundCreators();
void RegisterSoundCreators();
bool IsSoundResourceType(XResType type);

// The registry of refs by id.
bool HasSoundRef(LONG id);
// The registered ref of the id, else one made through the sound-format registry; null when
// no source has the id under a sound type, or its creator failed.
XSoundRef* FindOrCreateSoundRef(LONG id);
// Deletes every ref no use holds.
void FreeUnusedSoundRefs();
// Loads the sound now and leaves it cached; class-library exceptions are swallowed.
void PreloadSound(LONG id);
int SoundRefCount();

// A use of the ref of the id, and a lock holding one (CResourceException when there is no
// such sound); the ref a lock holds.
std::unique_ptr<XSoundRefUse> MakeSoundRefUse(LONG id);
std::unique_ptr<XSoundRefLock> MakeSoundLock(LONG id);
XSoundRef* LockedSoundRef(XSoundRefLock& lock);

}  // namespace sound
