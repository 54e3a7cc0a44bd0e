/*
 * Plays sounds through the WaveMix library, whose handle, session and channel owner are shared by
 * the whole program. Open loads the library and makes the session, SetChannelCount then opens the
 * channels and claims them for this device, and Close undoes all of it. A play goes through the
 * base class to PlayMemory, which leaves the accepted reader in accepted_, and Play takes it from
 * there to report the events. Service must be called regularly, since it pumps WaveMix or repeats
 * a refused activation.
 */
#include "sound/CWaveMixSound.h"

#include "platform/base/Exceptions.h"
#include "platform/base/MultimediaFile.h"
#include "sound/CSoundReader.h"
#include "sound/SoundDeviceChoice.h"
#include "sound/SoundFormat.h"

namespace {

// Program-wide: the loaded library, the session and the device whose channels it opened.
HMODULE g_library = nullptr;
HANDLE g_session = nullptr;
CWaveMixSound* g_channelOwner = nullptr;

}  // namespace

CWaveMixSound::CWaveMixSound() {
  // The three globals have room for one device, so a second one would share and then close the
  // first one's session.
  if (g_library || g_session || g_channelOwner) throw CUserException();
}

CWaveMixSound::~CWaveMixSound() {
  if (g_channelOwner == this) Close();
}

template <class Proc>
Proc CWaveMixSound::Function(const char* name) const {
  // Looks the function up at each call and keeps no pointer, so nothing stale is left after Close
  // frees the library. The result is null without the library or the function, and callers test
  // for that.
  return g_library ? reinterpret_cast<Proc>(GetProcAddress(g_library, name)) : nullptr;
}

bool CWaveMixSound::Ready() const { return g_library && g_session; }

MMRESULT CWaveMixSound::Open() {
  if (!g_library) g_library = LoadLibraryA("WavMix32");
  if (!g_library) return MMSYSERR_ERROR;
  // A repeated Open keeps the session it finds. If the session fails, the library stays loaded and
  // a later Open tries only the session again.
  if (!g_session) {
    WAVEFORMATEX format;
    // An unset program format becomes 2 channels, 22050 Hz and 16 bits here, so WaveMix would be
    // configured with 2 channels.
    GetWaveFormat(this, format);
    MIXCONFIG config;
    config.wSize = sizeof config;
    config.dwFlags = WMIX_CONFIG_CHANNELS;
    config.wChannels = format.nChannels;
    config.wSamplingRate = 0;
    if (auto init = Function<WaveMixConfigureInitProc>("WaveMixConfigureInit")) g_session = init(&config);
  }
  return g_session ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
}

MMRESULT CWaveMixSound::Close() {
  // The session has to be closed while the library is still loaded, because the closing function
  // is found in it.
  if (g_session)
    if (auto close = Function<WaveMixCloseSessionProc>("WaveMixCloseSession")) close(g_session);
  g_session = nullptr;
  g_channelOwner = nullptr;
  if (g_library) FreeLibrary(g_library);
  g_library = nullptr;
  return MMSYSERR_NOERROR;
}

MMRESULT CWaveMixSound::GetMaxChannels(LONG& count) {
  count = 8;
  return MMSYSERR_NOERROR;
}

MMRESULT CWaveMixSound::SetChannelCount(LONG n) {
  if (!Ready()) return MMSYSERR_INVALHANDLE;
  auto open = Function<WaveMixOpenChannelProc>("WaveMixOpenChannel");
  if (!open) return MMSYSERR_ERROR;
  const MMRESULT r = open(g_session, int(n), WMIX_OPENCOUNT);
  // Ownership is taken only on success, and it is what makes the destructor call Close.
  if (r == MMSYSERR_NOERROR) g_channelOwner = this;
  return r;
}

MMRESULT CWaveMixSound::Activate(BOOL active) {
  if (!Ready()) return MMSYSERR_INVALHANDLE;
  if (!active) {
    // The channels are flushed before WaveMix is deactivated, and a pending retry is dropped so
    // that Service does not activate it again.
    Stop(kAllChannels);
    retryActivation_ = false;
  }
  auto activate = Function<WaveMixActivateProc>("WaveMixActivate");
  const MMRESULT r = activate ? activate(g_session, active) : MMSYSERR_ERROR;
  if (active && r != MMSYSERR_NOERROR) retryActivation_ = true;
  return r;
}

MMRESULT CWaveMixSound::Service() {
  const MMRESULT r = CSoundDevice::Service();
  if (!g_library) return r;
  // WaveMix is pumped only while no activation is pending. Otherwise it is switched off and on
  // again, and the retry stays pending until the second call succeeds.
  if (!retryActivation_) {
    if (auto pump = Function<WaveMixPumpProc>("WaveMixPump")) pump();
  } else if (g_session && GetSoundActive()) {
    auto activate = Function<WaveMixActivateProc>("WaveMixActivate");
    if (activate) {
      activate(g_session, FALSE);
      retryActivation_ = activate(g_session, TRUE) != MMSYSERR_NOERROR;
    }
  }
  return r;
}

MMRESULT CWaveMixSound::Play(SoundReaderPtr reader, int channel, DWORD flags) {
  const MMRESULT r = CSoundDevice::Play(std::move(reader), channel, flags);
  if (r != MMSYSERR_NOERROR) return r;  // told and deleted by the base
  // Taking the reader out leaves accepted_ empty for the next play, and the reader is destroyed at
  // the end of this block, after the last event.
  if (SoundReaderPtr played = std::move(accepted_)) {
    // WaveMix has its own copy and never tells the end: the sound is over for the channels.
    Notify(played.get(), channel, kSoundStarted);
    // This comes before the end event because a reader may hold its sound resource only until the
    // device is done with the bytes.
    Notify(played.get(), channel, kSoundDataDone);
    Notify(played.get(), channel, kSoundEnded);
  }
  return r;
}

MMRESULT CWaveMixSound::Stop(int channel) {
  // With no session or no valid channel there is nothing to stop, which counts as success.
  if (!Ready() || !CheckStopChannel(channel)) return MMSYSERR_NOERROR;
  auto flush = Function<WaveMixFlushChannelProc>("WaveMixFlushChannel");
  if (!flush) return MMSYSERR_ERROR;
  return channel == kAllChannels ? flush(g_session, 0, WMIX_ALL) : flush(g_session, channel, 0);
}

MMRESULT CWaveMixSound::PlayMemory(SoundReaderPtr& reader, int channel, DWORD flags) {
  // The raised count keeps FreeData from freeing the bytes while WaveMix reads them. Each return
  // goes through done, which lowers it again before the reader is moved away; after a failure the
  // reader stays with the caller.
  reader->RaiseUseCount();
  const auto done = [&](MMRESULT result) {
    reader->LowerUseCount();
    if (result == MMSYSERR_NOERROR) accepted_ = std::move(reader);
    return result;
  };
  if (!Ready()) return done(MMSYSERR_INVALHANDLE);
  auto* memory = dynamic_cast<CSoundMemReader*>(reader.get());
  auto openWave = Function<WaveMixOpenWaveProc>("WaveMixOpenWave");
  auto play = Function<WaveMixPlayProc>("WaveMixPlay");
  if (!memory || !memory->GetData() || !openWave || !play) return done(MMSYSERR_ERROR);
  // The whole image: WaveMix reads it as a RIFF WAVE file in memory.
  MMIOINFO info;
  info.fccIOProc = FOURCC_MEM;
  info.pchBuffer = const_cast<char*>(reinterpret_cast<const char*>(memory->GetData()));
  info.cchBuffer = LONG(memory->GetLength());
  MIXWAVE* wave = openWave(g_session, reinterpret_cast<LPSTR>(&info), nullptr, WMIX_MEMORY);
  if (!wave) return done(MMSYSERR_ERROR);
  if (!Ready()) return done(MMSYSERR_INVALHANDLE);
  // With 8 channels, 7 is accepted and 8 is refused.
  if (channel < 0 || channel >= GetChannelCount()) return done(MMSYSERR_INVALPARAM);
  MIXPLAYPARAMS params;
  params.wSize = sizeof params;
  params.hMixSession = g_session;
  params.iChannel = channel;
  params.lpMixWave = wave;
  params.hWndNotify = nullptr;
  // Unless the play is queued, the channel's queue is cleared so that the new sound replaces what
  // is there.
  params.dwFlags = WMIX_HIPRIORITY | ((flags & kPlayQueued) ? 0 : WMIX_CLEARQUEUE);
  params.wLoops = (flags & kPlayLooped) ? WMIX_LOOP_FOREVER : 0;
  reader->SetDevice(this);
  return done(play(&params));
}
