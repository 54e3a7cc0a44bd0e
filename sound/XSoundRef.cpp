/*
 * Keeps one shared object per sound id in a registry that owns it, and counts who uses it. A lock
 * holds a use, and a play passes its lock to the reader, so the bytes outlive the call that
 * started the sound. The first lookup of an id creates the ref through the format creators; later
 * ones find it in the map. Once the use count is back at 0, the ref may be purged or freed, and
 * the next lookup loads it again.
 */
#include "sound/XSoundRef.h"

#include "framework/formats/CSimpleAdpcm.h"
#include "framework/formats/XWaveFile.h"
#include "framework/resources/XResourceManager.h"
#include "platform/base/Clock.h"
#include "platform/base/Exceptions.h"
#include "sound/CSoundChannel.h"
#include "sound/CSoundReader.h"
#include "sound/SoundFormat.h"

#include <map>

namespace {

std::map<LONG, std::unique_ptr<XSoundRef>>& Registry() {
  static std::map<LONG, std::unique_ptr<XSoundRef>> refs;
  return refs;
}

// The use an XSoundRefLock holds.
class CSoundRefUse final : public XSoundRefUse {
 public:
  explicit CSoundRefUse(XSoundRef* ref) : ref_(ref) { ref_->AddUse(); }
  ~CSoundRefUse() override { ref_->DropUse(); }
  void Lock() override { ref_->Lock(); }
  void Unlock() override { ref_->Unlock(); }
  void LowerUseCount() override { ref_->LowerUseCount(); }
  void RaiseUseCount() override { ref_->RaiseUseCount(); }
  XSoundRef* Ref() const { return ref_; }

 private:
  // Not owned. It stays valid because Purge and FreeUnusedSoundRefs pass over a ref whose use
  // count is above 0.
  XSoundRef* ref_;
};

template <class T>
XSoundRef* MakeOrNull(LONG id) {
  // A class-library failure while loading becomes null, the creators' answer for a sound that
  // could not be made; other exceptions pass through.
  try {
    return new T(id);  // the registry takes it at once
  } catch (const CException&) {
    return nullptr;
  }
}

}  // namespace

XSoundRef::XSoundRef(LONG id) : id_(id) { SetPriority(5); }

XSoundRef::~XSoundRef() = default;

bool XSoundRef::MayPurge() const { return XPurgeable::MayPurge() && uses_ == 0; }

void XSoundRef::Purge() {
  if (uses_ > 0) return;
  XPurgeable::Purge();
  auto& refs = Registry();
  // The pointer is compared as well as the id, so a ref that is not the registered one cannot
  // erase another's entry.
  auto it = refs.find(id_);
  if (it != refs.end() && it->second.get() == this) refs.erase(it);  // deletes this ref: the last step
}

void XSoundRef::AddUse() {
  // Only the step from 0 to 1 reaches the base class, and in DropUse only the step from 1 to 0.
  // Two adds and two drops therefore make one base call each way.
  if (uses_++ == 0) XPurgeable::LowerUseCount();
  lastUse_ = timeGetTime();
}

void XSoundRef::DropUse() {
  // A surplus drop is ignored, so the count never falls below 0.
  if (uses_ <= 0) return;
  if (--uses_ == 0) {
    XPurgeable::RaiseUseCount();
    lastUse_ = timeGetTime();
  }
}

CRsrcSoundRef::CRsrcSoundRef(XResType type, LONG id) : XSoundRef(id) {
  const LONG size = GetResourceSize(type, id);
  auto handle = std::make_unique<XMemHandle>(size, false);
  XLocker locked(*handle);
  ReadResource(type, id, handle->GetData());
  // Moving the unique_ptr leaves the XMemHandle where it is, so the locker still unlocks a live
  // object at the end of the scope.
  handle_ = std::move(handle);
}

CRsrcSoundRef::~CRsrcSoundRef() = default;

// A null handle_ is a normal state: CIMASoundRef drops its handle after decoding. The other
// methods here that touch handle_ test it for the same reason.
bool CRsrcSoundRef::MayPurge() const { return XSoundRef::MayPurge() && (!handle_ || handle_->IsUnlocked()); }

std::span<const BYTE> CRsrcSoundRef::Bytes() const {
  if (!handle_ || !handle_->GetData()) return {};
  return {handle_->GetData(), std::size_t(handle_->GetSize())};
}

void CRsrcSoundRef::OnFirstLock() {
  if (handle_) handle_->Lock();
  XPurgeable::Load();
}

void CRsrcSoundRef::OnLastUnlock() {
  if (handle_) handle_->Unlock();
}

MMRESULT CRsrcSoundRef::PlayOn(CSoundChannel& channel, std::unique_ptr<XSoundRefLock> lock, bool queue, bool loop) {
  MMRESULT result = MMSYSERR_ERROR;
  try {
    Lock();
    // A view into memory this ref owns, not a copy. The lock moved into the reader keeps the ref
    // from being purged while the view is in use.
    const std::span<const BYTE> bytes = Bytes();
    Unlock();
    auto reader = std::make_unique<CSoundMemReader>(bytes.data(), DWORD(bytes.size()), std::move(lock));
    result = channel.Play(std::move(reader), (queue ? kPlayQueued : 0) | (loop ? kPlayLooped : 0));
  } catch (const CException&) {
    result = MMSYSERR_ERROR;
  }
  XPurgeable::Load();
  return result;
}

DWORD CWaveSoundRef::GetDurationMs() const {
  XWaveChunks chunks;
  if (ReadWaveChunks(Bytes(), chunks) != MMSYSERR_NOERROR) return 0;
  return WaveDurationMs(chunks.dataSize, chunks.format.nSamplesPerSec, chunks.format.wBitsPerSample);
}

CIMASoundRef::CIMASoundRef(LONG id) : CRsrcSoundRef(kImaResType, id) {
  WAVEFORMATEX program;
  // The format is read once, at load. An image already decoded keeps its format if the program's
  // format changes later.
  GetWaveFormat(GetCurrentSoundDevice(), program);
  CSimpleAdpcm decoder;
  const MMRESULT r = decoder.Decode({handle_->GetData(), std::size_t(handle_->GetSize())}, program);
  if (r == MMSYSERR_NOMEM) throw CMemoryException();
  if (r != MMSYSERR_NOERROR)
    throw CResourceException("IMA sound " + std::to_string(id) + ": " + decoder.GetReason());
  image_ = decoder.TakeImage();
  handle_.reset();  // the raw data go; plays take the decoded samples
}

std::span<const BYTE> CIMASoundRef::Bytes() const {
  if (image_.size() < CSimpleAdpcm::kDataOffset) return {};
  return image_;
}

DWORD CIMASoundRef::GetDurationMs() const {
  // Checked before the fixed offsets below are read. They follow a WAVE header with an 18-byte
  // format block: 12 bytes of RIFF header, 8 of chunk header and 18 of format put the data tag at
  // 38 and its size at 42.
  if (image_.size() < CSimpleAdpcm::kDataOffset) return 0;
  // The samples the image holds, not its RIFF size (which counts 38 bytes of header too).
  return WaveDurationMs(ReadLe32(image_.data() + 42), ReadLe32(image_.data() + 24), ReadLe16(image_.data() + 34));
}

namespace sound {

XResourceCreatorRegistry<XSoundRef>& SoundCreators() {
  static XResourceCreatorRegistry<XSoundRef> registry;
  return registry;
}

void RegisterSoundCreators() {
  // Every XSoundChannel constructor calls this, so repeats must do nothing. One type is enough to
  // test, as both are registered together.
  if (SoundCreators().HasType(kImaResType)) return;
  SoundCreators().Register(kImaResType, [](XResType, LONG id) { return MakeOrNull<CIMASoundRef>(id); });
  SoundCreators().Register(kWaveResType, [](XResType, LONG id) { return MakeOrNull<CWaveSoundRef>(id); });
}

bool IsSoundResourceType(XResType type) { return SoundCreators().HasType(type); }

bool HasSoundRef(LONG id) { return Registry().count(id) != 0; }

int SoundRefCount() { return int(Registry().size()); }

XSoundRef* FindOrCreateSoundRef(LONG id) {
  auto& refs = Registry();
  if (auto it = refs.find(id); it != refs.end()) return it->second.get();
  // Created before the map is touched: a failure leaves no empty entry behind, and the next call
  // tries again.
  XSoundRef* made = SoundCreators().Create(id);
  if (!made) return nullptr;
  refs[id].reset(made);
  return made;
}

void FreeUnusedSoundRefs() {
  auto& refs = Registry();
  for (auto it = refs.begin(); it != refs.end();) {
    if (it->second->GetUses() == 0) {
      // Erasing deletes the ref directly, without Purge. The loop goes on from the iterator erase
      // returns, since the old one is invalid.
      it = refs.erase(it);
    } else {
      ++it;
    }
  }
}

std::unique_ptr<XSoundRefUse> MakeSoundRefUse(LONG id) {
  XSoundRef* ref = FindOrCreateSoundRef(id);
  if (!ref) throw CResourceException("No sound resource " + std::to_string(id));
  return std::make_unique<CSoundRefUse>(ref);
}

std::unique_ptr<XSoundRefLock> MakeSoundLock(LONG id) { return std::make_unique<XSoundRefLock>(MakeSoundRefUse(id)); }

// The cast is unchecked: the lock must hold a CSoundRefUse, as those from MakeSoundLock do.
XSoundRef* LockedSoundRef(XSoundRefLock& lock) { return static_cast<CSoundRefUse&>(lock.GetUse()).Ref(); }

void PreloadSound(LONG id) {
  try {
    // The lock ends with this block and drops its use, but the ref stays registered at 0 uses, so
    // a later play finds it loaded unless it was purged or freed meanwhile.
    std::unique_ptr<XSoundRefLock> lock = MakeSoundLock(id);
    lock->Touch();
  } catch (const CException&) {
  }
}

}  // namespace sound
