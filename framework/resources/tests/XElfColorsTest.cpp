/*
 * Loads colour tables by id all the way from stored 'PAL ' bytes: the fixture's MemoryFetcher
 * supplies them, the creator registered for the type makes the initialiser, and XColors takes over
 * its entries and the id as its stamp. The setting reader, the alert and the fetcher list are
 * global, so the fixture's destructor resets them after each test.
 */
#include "framework/resources/XColors.h"
#include "framework/resources/XElfColorsInitter.h"
#include "framework/formats/XPalFormat.h"
#include "framework/resources/XColorSettings.h"
#include "framework/resources/XResourceManager.h"
#include "framework/resources/tests/MemoryFetcher.h"
#include "platform/base/Exceptions.h"
#include "platform/testing/TestMachine.h"
#include "framework/settings/XPrefs.h"
#include "framework/core/XString.h"

#include <gtest/gtest.h>

namespace {

// One memory fetcher holding 'PAL ' resources, with the 'PAL ' type registered.
class ElfColours : public ::testing::Test {
 protected:
  ElfColours() {
    // The type registration is not undone by the destructor, so a later test in the same process
    // finds it in place and must not repeat it.
    if (!ColorsCreators().HasType(kPalResType)) RegisterColorsType(kPalResType, CreatePalColorsInitter);
    fetcher_ = new MemoryFetcher;
    // The list takes over the reference, so the fixture keeps a plain pointer and leaves the
    // release to UnregisterAllFetchers.
    RegisterFetcher(fetcher_);
    SetResourceAlert([this](const XString&) { ++alerts; });
  }
  ~ElfColours() override {
    SetColorSettingReader(nullptr);
    SetResourceAlert(nullptr);
    UnregisterAllFetchers();
  }
  // The count is passed apart from the bytes, so a test can make them disagree. The high byte of
  // the layout stays 0, which limits layout to 255.
  void AddPal(LONG id, int layout, std::vector<BYTE> entryBytes, int count) {
    std::vector<BYTE> d(kPalHeaderSize, 0);
    d[4] = BYTE(count);
    d[5] = BYTE(count >> 8);
    d[6] = BYTE(layout);
    d.insert(d.end(), entryBytes.begin(), entryBytes.end());
    fetcher_->Add(kPalResType, id, d);
  }
  MemoryFetcher* fetcher_;
  int alerts = 0;
};

}  // namespace

TEST_F(ElfColours, LoadsThroughTheRegistryWithTheDefaultMultipliers) {
  AddPal(690001, 1, {100, 200, 240, 0, 0, 0}, 2);
  XColors t(690001);
  EXPECT_EQ(t.GetCount(), 2);
  EXPECT_EQ(t.GetStamp(), 690001u);
  EXPECT_EQ(t.GetEntry(0), (XColorQuad{255, 229, 114, 0}));
  EXPECT_EQ(t.GetEntry(1), XColorQuad{});
  XElfColorsInitter init(690001);
  EXPECT_EQ(init.GetCount(), 2);
}

// A table that holds no colours would paint the whole program black: an unknown layout (the
// format reader gives black entries for it), no entries, or bytes that are no table at all are
// refused as damaged, naming the table.
TEST_F(ElfColours, TablesThatHoldNoColoursAreRefusedAsDamaged) {
  AddPal(7, 9, {100, 200, 240}, 1);
  AddPal(8, 1, {}, 0);
  // Every header word reads as 0x7878, which is 30840: that is the layout in the message, while
  // the count is capped at 256.
  fetcher_->Add(kPalResType, 9, std::vector<BYTE>(40, 'x'));
  const struct {
    LONG id;
    const char* what;
  } cases[] = {
      {7, "colour table 7 holds no colours (1 entries of layout 9)"},
      {8, "colour table 8 holds no colours (0 entries of layout 1)"},
      {9, "colour table 9 holds no colours (256 entries of layout 30840)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    try {
      XColors t(c.id);
      ADD_FAILURE() << "taken";
    } catch (const CResourceException& e) {
      EXPECT_EQ(e.GetErrorMessage(), c.what);
    }
  }
}

TEST_F(ElfColours, AMissingPaletteThrows) {
  EXPECT_THROW(XColors(12345), CResourceException);
  AddPal(8, 1, {1, 2}, 1);  // shorter than its one entry
  EXPECT_THROW(XColors(8), CResourceException);
}

TEST_F(ElfColours, ReloadsUnderOtherMultipliersDoNotCompareEqual) {
  AddPal(42, 3, {10, 20, 30}, 1);
  XColors a(42);
  XColors b(42);
  EXPECT_EQ(a.GetStamp(), b.GetStamp());
  EXPECT_EQ(CompareColors(a, b), 0);
  SetColorSettingReader([](UINT, UINT key) -> std::optional<XString> {
    return key == kRedMultiplierKeyId ? XString("2") : XString();
  });
  XColors c(42);
  EXPECT_EQ(c.GetStamp(), a.GetStamp()) << "all tables of one palette share its id";
  // Layout 3 stores blue first, so the stored red is 30. Multiplier 2 makes it 60, where the
  // default 1.15 gives 34.
  EXPECT_EQ(c.GetEntry(0).red, 60);
  EXPECT_NE(CompareColors(a, c), 0);
}

TEST_F(ElfColours, MultipliersComeFromTheMachineSettings) {
  platform::ScopedTestMachine machine;
  // Section and keys are named by string id, and this source gives the texts behind those ids.
  XScopedStringSource strings([](UINT id, XString& text) {
    switch (id) {
      case kSpecialSectionId: text = "Special"; return true;
      case kRedMultiplierKeyId: text = "Red Multiplier"; return true;
      case kGreenMultiplierKeyId: text = "Green Multiplier"; return true;
      case kBlueMultiplierKeyId: text = "Blue Multiplier"; return true;
      default: return false;
    }
  });
  AddPal(43, 1, {100, 200, 240}, 1);
  XColors before(43);
  EXPECT_EQ(before.GetEntry(0), (XColorQuad{255, 229, 114, 0})) << "no settings: 1.15 each";
  GetMachinePrefs().SetString(kSpecialSectionId, kRedMultiplierKeyId, "2");
  GetMachinePrefs().SetString(kSpecialSectionId, kGreenMultiplierKeyId, "0.5");
  GetMachinePrefs().SetString(kSpecialSectionId, kBlueMultiplierKeyId, "9");
  XColors after(43);
  // In the order blue, green, red: the 9 is limited to 5 and 240 * 5 is capped at 255, 200 * 0.5
  // is 100, and 100 * 2 is 200.
  EXPECT_EQ(after.GetEntry(0), (XColorQuad{255, 100, 200, 0}));
  EXPECT_NE(CompareColors(before, after), 0);
}
