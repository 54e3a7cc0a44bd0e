/*
 * Keeps the current device and the table from channel index to CSoundChannel. Commands go from a
 * channel to the device under its index; events return through NotifyChannels, which looks the
 * index up afresh. A device must be set and given a channel count before a channel can be made.
 * Nothing here locks, so both belong to one thread.
 */
#include "sound/CSoundChannel.h"

#include "platform/base/Exceptions.h"
#include "sound/CSoundReader.h"

#include <algorithm>
#include <vector>

namespace {

CSoundDevice* g_device = nullptr;
std::vector<CSoundChannel*> g_table;

void NotifyChannels(CSoundReader* reader, int channel, int event) {
  if (channel == kAllChannels) {
    // A copy: a channel may go while it hears the event.
    const std::vector<CSoundChannel*> all = g_table;
    // Each copied pointer is looked up in the live table before it is used, so a channel deleted
    // by an earlier handler is skipped.
    for (CSoundChannel* c : all)
      if (c && std::find(g_table.begin(), g_table.end(), c) != g_table.end()) c->OnDeviceEvent(reader, event);
    return;
  }
  if (CSoundChannel* c = GetSoundChannelAt(channel)) c->OnDeviceEvent(reader, event);
}

}  // namespace

CSoundDevice* GetCurrentSoundDevice() { return g_device; }

CSoundDevice* SetCurrentSoundDevice(CSoundDevice* device) {
  g_device = device;
  if (device) device->SetNotifyRoutine(&NotifyChannels);
  return device;
}

void SetSoundChannelCountOnDevice(int n) {
  if (!g_device) throw CUserException();
  LONG max = 0;
  if (g_device->GetMaxChannels(max) != MMSYSERR_NOERROR) throw CUserException();
  if (n < 0) throw CUserException();
  // With wrapping on, asking for 12 channels of a device that has 8 passes 8 to the device, while
  // the count field and the table take 12.
  LONG accept = n;
  if (max < n) {
    if (!g_device->GetWrap()) throw CUserException();
    accept = max;
  }
  if (g_device->SetChannelCount(accept) != MMSYSERR_NOERROR) throw CUserException();
  g_device->SetChannelCountField(n);
  g_table.assign(std::size_t(n), nullptr);
}

void ResetSoundChannelsForTests() {
  g_device = nullptr;
  g_table.clear();
}

int GetSoundChannelTableSize() { return int(g_table.size()); }

CSoundChannel* GetSoundChannelAt(int index) {
  if (index < 0 || std::size_t(index) >= g_table.size()) return nullptr;
  return g_table[std::size_t(index)];
}

CSoundChannel::CSoundChannel() {
  if (!g_device || g_table.empty()) throw CUserException();
  // In an empty table of 8 the first channel gets index 7, which is also what the base
  // GetDefaultChannel answers for 8 channels.
  for (int i = int(g_table.size()) - 1; i >= 0; --i) {
    if (g_table[std::size_t(i)] == nullptr) {
      index_ = i;
      g_table[std::size_t(i)] = this;
      return;
    }
  }
  throw CUserException();
}

// Derived parts are already destroyed here, so events raised by this Stop reach the empty
// OnDeviceEvent of this class.
CSoundChannel::~CSoundChannel() {
  if (index_ < 0) return;
  if (g_device) g_device->Stop(index_);
  // The table may have been remade since, so the entry is cleared only if it still holds this
  // channel.
  if (GetSoundChannelAt(index_) == this) g_table[std::size_t(index_)] = nullptr;
}

bool CSoundChannel::IsPlaying() { return g_device ? g_device->IsPlaying(index_) : false; }

void CSoundChannel::OnDeviceEvent(CSoundReader*, int) {}

MMRESULT CSoundChannel::SetVolume(LONG left, LONG right) {
  left_ = left;
  right_ = right;
  if (!g_device) return MMSYSERR_NOERROR;
  // Left 100 and right 40 give volume 100 and pan -6000; the volume call's result is dropped.
  g_device->SetChannelVolume(index_, std::max(left, right));
  return g_device->SetChannelPan(index_, (right - left) * 100);
}

MMRESULT CSoundChannel::Stop() { return g_device ? g_device->Stop(index_) : MMSYSERR_NOERROR; }

MMRESULT CSoundChannel::Play(SoundReaderPtr reader, DWORD flags) {
  if (!g_device) return MMSYSERR_INVALPARAM;  // the reader goes unplayed
  return g_device->Play(std::move(reader), index_, flags);
}
