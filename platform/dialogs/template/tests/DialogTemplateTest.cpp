// The stored form of dialog templates: what is written reads back the same, and damaged bytes
// are refused with the reason.
#include "platform/dialogs/ControlStyles.h"
#include "platform/dialogs/template/DialogTemplate.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The values exercise the awkward parts of the stored form: x of -3 and the second item's id of -1
// need their sign kept, and style and extended style must not change places.
DialogTemplate Sample() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t.x = -3;
  t.y = 4;
  t.cx = 329;
  t.cy = 147;
  t.pointSize = 10;
  t.weight = 700;
  t.italic = true;
  t.face = "MS Sans Serif";
  t.caption = "Preferences";
  DialogItemTemplate a;
  a.className = "Button";
  a.id = 1009;
  a.style = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP;
  a.x = 44;
  a.y = 19;
  a.cx = 46;
  a.cy = 10;
  a.text = "Allow &Exit";
  // The second control starts as a copy, so it shares the first one's style, place and size and
  // differs just in what is set below.
  DialogItemTemplate b = a;
  b.className = "Static";
  b.id = -1;
  b.text = "#1105";
  b.exStyle = WS_EX_STATICEDGE;
  t.items = {a, b};
  return t;
}

TEST(DialogTemplateTest, WhatIsWrittenReadsBackTheSame) {
  const DialogTemplate t = Sample();
  EXPECT_EQ(ReadDialogTemplate(WriteDialogTemplate(t)), t);
  // The defaults make the smallest template, with an empty caption and an item count of zero.
  DialogTemplate empty;
  EXPECT_EQ(ReadDialogTemplate(WriteDialogTemplate(empty)), empty);
}

TEST(DialogTemplateTest, DamagedTemplatesAreRefusedWithTheirReason) {
  const std::string good = WriteDialogTemplate(Sample());
  std::string badVersion = good;
  // Byte 4 is the low half of the little-endian version, right after the four signature bytes.
  badVersion[4] = 9;
  std::string hugeCount = WriteDialogTemplate(DialogTemplate{});
  // Without items the count is the last two bytes, so this claims 65535 controls with nothing
  // behind it.
  hugeCount[hugeCount.size() - 2] = '\xFF';
  hugeCount[hugeCount.size() - 1] = '\xFF';
  std::string badItalic = good;
  // The sum is 26, the low byte of the italic flag; 2 is neither of the values a bool writes.
  badItalic[4 + 2 + 8 + 8 + 4] = 2;  // after the signature, version, styles, place, size, points and weight
  // Each damage has one expected message. Cutting three bytes, for instance, leaves two of the
  // last text, "#1105", whose stored length still says 5.
  const struct {
    std::string bytes;
    const char* what;
  } cases[] = {
      {"", "the template ends inside its signature"},
      {"XDLG" + good.substr(4), "not a dialog template"},
      {badVersion, "template version 9 is not known"},
      {good.substr(0, good.size() - 3), "the template ends inside a text of 5 bytes"},
      {good + "x", "bytes after the last control"},
      {hugeCount, "the template ends inside 65535 controls"},
      {badItalic, "a bad italic flag"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ReadDialogTemplate(c.bytes);
      // Without this a damaged template that was read would pass unnoticed.
      ADD_FAILURE() << "read";
    } catch (const DialogTemplateError& e) {
      EXPECT_STREQ(e.what(), c.what);
    }
  }
}

TEST(DialogTemplateTest, PlacesThatDoNotFitSixteenBitsAreRefusedWhenWritten) {
  DialogTemplate t;
  // The largest 16-bit signed value is 32767.
  t.cx = 40000;
  EXPECT_THROW(WriteDialogTemplate(t), DialogTemplateError);
}

}  // namespace
