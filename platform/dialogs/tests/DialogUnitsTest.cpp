// Dialog units: the base units of the faces the templates name, and controls placed by them.
#include "platform/dialogs/tests/DialogFixture.h"

#include "platform/dialogs/DialogFont.h"

using namespace platform;
using namespace platform::testing;

namespace {

TEST(DialogUnitsTest, TheFacesOfTheTemplatesHaveFixedBaseUnits) {
  const struct {
    const char* face;
    int points;
    int weight;
    SIZE base;
  } cases[] = {
      {"MS Sans Serif", 8, 400, {7, 13}},
      {"MS Sans Serif", 10, 400, {8, 15}},
      {"Helv", 8, 400, {7, 13}},
      {"Courier New", 12, 700, {10, 19}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.points));
    HFONT f = CreateDialogFont(c.face, c.points, c.weight);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FontBaseUnits(f), c.base);
  }
  EXPECT_EQ(PointsToPixelHeight(8), -11);
  EXPECT_EQ(PointsToPixelHeight(12), -16);
  // The system's units come from the system font.
  const LONG system = GetDialogBaseUnits();
  EXPECT_EQ(LOWORD(system), 10);
  EXPECT_EQ(HIWORD(system), 16);
}

using DialogUnitsPlacementTest = DialogTest;

TEST_F(DialogUnitsPlacementTest, AControlLandsWhereTheBaseUnitsPutIt) {
  CDialog dlg;
  DialogTemplate t = Template("Units", 100, 60, {MakeDialogItem(kButtonClass, 1, 7, 7, 50, 14, "OK", BS_DEFPUSHBUTTON)});
  t.style |= WS_VISIBLE;
  ASSERT_TRUE(dlg.CreateIndirect(t));
  // MS Sans Serif 8: 7 by 13 pixels a base unit.
  RECT r{};
  GetWindowRect(dlg.GetDlgItem(1)->m_hWnd, &r);
  POINT o{0, 0};
  ClientToScreen(dlg.m_hWnd, &o);
  EXPECT_EQ((RECT{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y}), (RECT{12, 11, 99, 34}));
  RECT units{7, 7, 57, 21};
  ASSERT_TRUE(MapDialogRect(dlg.m_hWnd, &units));
  EXPECT_EQ(units, (RECT{12, 11, 99, 34}));
  // The client area is the template's size; the frame and caption lie around it.
  RECT client{}, window{};
  dlg.GetClientRect(&client);
  dlg.GetWindowRect(&window);
  EXPECT_EQ(client, (RECT{0, 0, 175, 97}));
  EXPECT_EQ(window.right - window.left, 175 + 2 * kDialogBorder);
  EXPECT_EQ(window.bottom - window.top, 97 + 2 * kDialogBorder + kDialogCaption);
  dlg.DestroyWindow();
}

}  // namespace
