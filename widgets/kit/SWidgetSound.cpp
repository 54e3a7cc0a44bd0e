/*
 * Picks one output per call and asks for the pooled channel first, so a caller that passes both
 * channels gets its sound on the pooled one and the other is left alone.
 */
#include "widgets/kit/SWidgetSound.h"

#include "framework/services/XSoundServices.h"
#include "sound/XSoundChannel.h"

void PlayWidgetSound(LONG soundId, XPooledChannel* pooledChannel, XSoundChannel* soundChannel) {
  // Id 0 returns before either channel is touched, so a sound already playing there goes on.
  if (soundId == 0) return;
  if (pooledChannel != nullptr) {
    if (pooledChannel->IsPlaying()) pooledChannel->Stop();
    pooledChannel->Play(soundId, 0);
  } else if (soundChannel != nullptr) {
    if (soundChannel->IsPlaying()) soundChannel->Stop();
    soundChannel->Play(soundId, FALSE);
  } else {
    PlayPooledSound(soundId);
  }
}

void StopWidgetSound(XSoundChannel* soundChannel) {
  if (soundChannel != nullptr) soundChannel->Stop();
}
