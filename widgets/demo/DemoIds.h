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

// The text-box screen (Page Down from the text screen, Page Up back); same archive, its font
// set 931000 + 99999 (DejaVu Sans).
constexpr LONG kBoxScreen = 931000;
constexpr LONG kBoxTitleText = 930310;
constexpr LONG kLeftTopText = 930311;
constexpr LONG kCentredText2 = 930312;
constexpr LONG kRightBottomText = 930313;
constexpr LONG kSpreadText = 930314;
constexpr LONG kSpreadLinesText = 930315;
constexpr LONG kFixedWidthText = 930316;
constexpr LONG kSizedText = 930317;
constexpr LONG kScrollText = 930318;
constexpr LONG kButtonText = 930319;
constexpr LONG kHelpText = 930320;

// Where the boxes stand: three fixed frames in a row (left and top, centred both ways, right
// and bottom), a spread one and one whose lines spread down, a fixed-width box, one sized to
// its text, a box of eight lines that the button scrolls, and the editable box.
constexpr XRect kLeftTopBox(60, 84, 220, 144), kCentredBox(240, 84, 400, 144), kRightBottomBox(420, 84, 580, 144);
constexpr XRect kSpreadBox(60, 156, 300, 226), kSpreadLinesBox(320, 156, 580, 226);
constexpr XPoint kFixedWidthAt(60, 238);
constexpr LONG kFixedWidth = 240;
constexpr XPoint kSizedAt(320, 238);
constexpr XRect kScrollBox(60, 300, 300, 380), kEditBox(320, 300, 580, 360), kScrollButton(60, 390, 160, 412);
constexpr XPoint kHelpAt(320, 392);
// The text rectangle inside each framed box.
constexpr LONG kInset = 4;

// Colours of the sample palette (data/Sample/art/make_art.py): pale sky, pale yellow, pale
// green, a blue border, an orange one and the button's orange.
constexpr BYTE kPaleSky = 151, kPaleYellow = 79, kPaleGreen = 102, kBlueBorder = 162, kOrangeBorder = 42,
               kButtonColour = 46;

}  // namespace widgetsdemo
