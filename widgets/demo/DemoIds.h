// The ids of the widgets demo: its module and the resources of WidgetsDemo.elf
// (data/WidgetsDemo/manifest.txt), and where its lines stand on the 640 by 480 screen.
#pragma once
#include "framework/core/XRect.h"
#include "platform/base/WinTypes.h"

namespace widgetsdemo {

// The text screen; its archive is named after the module ("WidgetsDemo.elf" in D:\Data, next
// to "Win.elf"); its font set is 930000 + 99999.
constexpr LONG kTextScreen = 930000;
constexpr const char* kAppFolder = "D:\\Data\\";
constexpr const char* kArchive = "D:\\Data\\WidgetsDemo.elf";
constexpr LONG kPalette = 930100;
constexpr LONG kOverlay = 930200;
constexpr LONG kTitleText = 930301;
constexpr LONG kLeftText = 930302;
constexpr LONG kCentredText = 930303;
constexpr LONG kJustifiedText = 930304;
constexpr LONG kClippedText = 930305;
constexpr LONG kLatinText = 930306;
constexpr LONG kTitleFont = 930400;  // DejaVu Sans Bold
constexpr LONG kSharedFont = 200012;  // Win.elf's, DejaVu Sans

// The sample palette's indices the lines are drawn in.
constexpr BYTE kInk = 226;        // every font's ink: the darkest grey
constexpr BYTE kTitleColour = 245;  // the lightest grey, on the title ribbon
constexpr BYTE kLatinColour = 158;  // a dark blue

// The boxes of the lines (each a text sprite of one line's height at its top-left corner).
constexpr LONG kBoxLeft = 60, kBoxRight = 580;
constexpr LONG kTitleTop = 26;
constexpr LONG kLeftTop = 100, kCentredTop = 150, kJustifiedTop = 200, kClippedTop = 250, kLatinTop = 300;
// The clipped line's box ends here, well before its text would.
constexpr LONG kClippedRight = 360;

}  // namespace widgetsdemo
