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

// The dialog screen (Tab from the text screen, Tab back); same archive, its font set
// 932000 + 99999 (DejaVu Sans Bold).
constexpr LONG kDialogScreen = 932000;
constexpr LONG kOpenButtonUp = 930500, kOpenButtonDown = 930501, kOpenButtonDisabled = 930502;
constexpr LONG kDialogTitleText = 932301;
constexpr LONG kClickSound = 930600, kOpenSound = 930601, kCloseSound = 930602;

// The screen's commands (the pane's own range: they reach it while the modal dialog is open).
constexpr LONG kFirstScreenCommand = 932100, kLastScreenCommand = 932199;
constexpr LONG kOpenDialogCommand = 932101;   // the open button
constexpr LONG kSwitchScreenCommand = 932102;  // Tab: the other screen
// The sample dialog's own commands.
constexpr LONG kMinusCommand = 932201, kPlusCommand = 932202;
constexpr LONG kShapeCommand = 932210;   // + the shape, 0-2
constexpr LONG kColourCommand = 932220;  // + the colour, 0-2
constexpr LONG kStarCommand = 932230;    // + the star, 0-4

// The sample widget pictures of Win.elf (data/Win/manifest.txt).
namespace win {
constexpr LONG kDialogFrame = 200100, kShade = 200101, kMenuPanel = 200102;
constexpr LONG kOkUp = 200110, kOkDown = 200111, kOkDisabled = 200112;
constexpr LONG kCancelUp = 200113, kCancelDown = 200114, kCancelDisabled = 200115;
constexpr LONG kMinusUp = 200116, kMinusDown = 200117, kMinusDisabled = 200118;
constexpr LONG kPlusUp = 200119, kPlusDown = 200120, kPlusDisabled = 200121;
// Shape s: off up, off down, on up, on down at kShapes + 4 s.
constexpr LONG kShapes = 200130, kShapeDisabled = 200142;
constexpr LONG kStarOffUp = 200150, kStarOffDown = 200151, kStarOnUp = 200152, kStarOnDown = 200153;
constexpr LONG kStarDisabled = 200154;
// Colour c: the item plain at kItems + 2 c, lit at + 1; the chooser raised at kChoosers + 2 c,
// sunk at + 1.
constexpr LONG kItems = 200160, kChoosers = 200170;
}  // namespace win

// Where the sample dialog's widgets stand, in dialog coordinates (its frame is 360 by 240).
constexpr LONG kDialogWidth = 360, kDialogHeight = 240;
constexpr XRect kTitleBox{10, 14, 350, 30};
constexpr LONG kShapeLeft = 24, kShapeTop = 60, kShapeStep = 50;
constexpr LONG kChooserX = 230, kChooserY = 68;
constexpr LONG kMenuX = 230, kMenuY = 94;  // the menu opens below the chooser
constexpr LONG kStarLeft = 24, kStarTop = 118, kStarStep = 40, kStarCount = 5;
constexpr LONG kMinusX = 230, kPlusX = 306, kCounterY = 124;
constexpr XRect kCounterBox{258, 124, 302, 148};
constexpr LONG kOkX = 56, kCancelX = 204, kButtonsY = 190;
// The open button on the screen, and the warp's steps from its centre.
constexpr LONG kOpenButtonX = 250, kOpenButtonY = 420;
constexpr int kWarpSteps = 10;

// The markup screen (Page Down from the text-box screen, Page Up back); same archive, its font
// set 933000 + 99999 (DejaVu Sans), and a small font for the fractions' numerators and
// denominators. Its texts use every keyword of the markup and of the geometry reader.
constexpr LONG kMarkupScreen = 933000;
constexpr LONG kMarkupTitleText = 933300;
constexpr LONG kPicturesText = 933301, kFractionsText = 933302, kFiguresText = 933303, kLinksText = 933304;
constexpr LONG kMarkupHelpText = 933305;
constexpr LONG kArcLabelText = 933310;  // an arc's label, named by "ResID:"
constexpr LONG kStarPicture = 930700;    // 'sprt' and a fraction's whole part
constexpr LONG kMarkupFont = 1032999;   // the font set: DejaVu Sans 12
constexpr LONG kSmallFont = 930410;     // DejaVu Sans 9
// The links' commands (the screen's pane is their target).
constexpr LONG kHereCommand = 933101, kRestCommand = 933102;
// The four framed texts, the status line and the help line.
constexpr XRect kPicturesBox(60, 78, 580, 138), kFractionsBox(60, 146, 580, 212), kFiguresBox(60, 220, 580, 296),
    kLinksBox(60, 304, 580, 364);
constexpr XPoint kStatusAt(60, 374), kMarkupHelpAt(60, 400);

// The controls screen (Page Down from the markup screen, Page Up back); same archive, its font
// set 934000 + 99999 (DejaVu Sans). The text button opens the level-ladder dialog (also L), the
// sprite button and the slider tell what they do, tool tips rest on all three, and the program
// draws the pointer over the zones.
constexpr LONG kControlsScreen = 934000;
constexpr LONG kControlsFont = 1033999;
constexpr LONG kLadderTip = 934301, kSpriteTip = 934302, kSliderTip = 934303, kControlsHelpText = 934304;
constexpr LONG kLadderFaces = 934500, kSpriteUp = 934510, kSpriteDown = 934511, kSpriteDimmed = 934512;
constexpr LONG kTrack = 934520, kThumb = 934521, kBalloons = 934530, kIdleZones = 934540, kActiveZones = 934550;
constexpr LONG kLadderBase = 934600;
constexpr LONG kLadderCommand = 934101, kSpriteCommand = 934102, kLadderClosedCommand = 934103;
constexpr XPoint kLadderButtonAt(60, 400), kSpriteButtonAt(180, 400), kSliderAt(300, 406);
constexpr XRect kZoneRect(60, 60, 580, 360);
constexpr XPoint kControlsHelpAt(60, 446);

}  // namespace widgetsdemo
