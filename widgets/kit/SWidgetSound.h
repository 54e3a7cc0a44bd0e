// How the widgets play a one-shot sound (a button's click, a dialog's opening and closing): on
// the owner's pooled channel or on its own sound channel when it gave one (a sound still
// playing there is stopped first), else as a pooled one-shot sound.
#pragma once
#include "platform/base/WinTypes.h"

class XPooledChannel;
class XSoundChannel;

// Nothing for sound id 0.
void PlayWidgetSound(LONG soundId, XPooledChannel* pooledChannel, XSoundChannel* soundChannel);
// Stops the channel's sound; nothing without a channel.
void StopWidgetSound(XSoundChannel* soundChannel);
