// The ids of the framework demo: its two modules and the resources of Sample.elf it shows
// (data/Sample/manifest.txt).
#pragma once
#include "platform/base/WinTypes.h"

namespace demo {

// Module ids of the demo's factory.
constexpr LONG kPlayground = 910000;
constexpr LONG kGallery = 920000;

// Sample.elf on drive D: (the built CD image).
constexpr const char* kArchive = "D:\\Data\\Sample.elf";
constexpr LONG kPalette = 999100;
constexpr LONG kBackground = 999101;
constexpr LONG kBall = 999102;      // 33 x 33, hot spot (16, 16)
constexpr LONG kStar = 999103;      // 40 x 38
constexpr LONG kArrow = 999104;     // 28 x 20, hot spot (27, 10)
constexpr LONG kBadge = 999105;     // 24 x 24 ('IMG ')
constexpr LONG kBadgePcx = 999106;  // the same picture as 'PCX '
constexpr LONG kParade = 999120;    // 'ANIM': four tracks, eight frames of 150 ms
// Sounds, made by sndtool from the recipes of data/Sample/sounds/.
constexpr LONG kClick = 999201;  // 'WAVE': the button's click
constexpr LONG kTick = 999202;   // 'WAVE': a short tick
constexpr LONG kChime = 999203;  // 'IMA ': a module has opened
constexpr LONG kTune = 999204;   // 'IMA ': the gallery's music, looped

// Where things are on the 640 by 480 screen.
constexpr LONG kStarX = 100, kStarY = 380;   // the star's first place (top left)
// A picture's top-left corner is placed at its position plus its hot spot: (16, 16) for the
// ball and the spin set's frames, (27, 10) for the arrow, (0, 0) for the others.
constexpr LONG kButtonX = 560, kButtonY = 430;  // the arrow button: drawn over (587, 440)-(615, 460)
constexpr LONG kParadeX = 180, kParadeY = 60;   // the playground's parade
constexpr LONG kFloor = 410;                    // the ball's lowest position: its bottom at 459

}  // namespace demo
