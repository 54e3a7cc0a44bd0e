/*
 * Checks how folder and file paths are joined, split and refused when too long. The length test
 * records message boxes and exception causes together, so it shows that a failed join both tells
 * the user and throws. The second test pins the separator rules by exact text.
 */
#include "framework/core/XMessageBox.h"
#include "framework/core/XPath.h"
#include "platform/base/Exceptions.h"

#include "FileTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using core_tests::CauseOf;
using core_tests::MessageBoxes;

// ---------------------------------------------------------------------------------------------
// Paths

TEST(Paths, JoinsOverTheLimitShowMessage1085AndFailWithBadPath) {
  MessageBoxes boxes;
  // With the joining backslash, 250 + 1 + 10 makes 261 characters, one over the limit; a
  // nine-character name makes exactly 260.
  const XFolderPath folder(std::string(250, 'F'));
  EXPECT_EQ(CauseOf([&] { XFolderPath p(folder, "0123456789"); }), CFileException::badPath);
  EXPECT_EQ(CauseOf([&] { XFilePath p(folder, "0123456789"); }), CFileException::badPath);
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0], "A file path is too long to be handled by the system.  Aborting...");
  EXPECT_EQ(boxes.types[0] & XMB_ICONSTOP, XMB_ICONSTOP);
  // 260 characters exactly are fine.
  EXPECT_EQ(XFolderPath(folder, "012345678").Text().size(), 260u);
  EXPECT_EQ(XFilePath(folder, "012345678").Text().size(), 260u);
  EXPECT_EQ(boxes.shown.size(), 2u);
  try {
    XFilePath p(folder, "0123456789");
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_lOsError, -1);
    EXPECT_TRUE(e.m_strFileName.empty());
  }
}

TEST(Paths, JoiningAndSplitting) {
  EXPECT_EQ(XFolderPath(XFolderPath("C:\\DATA\\"), "A.TXT").Text(), "C:\\DATA\\A.TXT");
  EXPECT_EQ(XFilePath(XFolderPath("C:\\DATA\\"), "A.TXT").Text(), "C:\\DATA\\A.TXT");
  EXPECT_EQ(XFolderPath(XFolderPath("C:\\DATA"), "A").Text(), "C:\\DATA\\A");
  EXPECT_EQ(XFolderPath(XFolderPath(""), "X").Text(), "X");
  EXPECT_EQ(XFilePath(XFolderPath(""), "X").Text(), "X");
  EXPECT_EQ(XFilePath(XFolderPath("C:/DATA/"), "A.TXT").Text(), "C:/DATA/A.TXT");
  // Unlike the file join above, the folder join does not accept a closing forward slash as a
  // separator and adds its own backslash.
  EXPECT_EQ(XFolderPath(XFolderPath("C:/DATA/"), "A").Text(), "C:/DATA/\\A");

  EXPECT_EQ(XFolderPath("C:\\A\\B").GetParent().Text(), "C:\\A");
  // The cut is at the last backslash, so a closing one costs only itself and B stays.
  EXPECT_EQ(XFolderPath("C:\\A\\B\\").GetParent().Text(), "C:\\A\\B");
  EXPECT_EQ(XFolderPath("NOSLASH").GetParent().Text(), "NOSLASH");
  EXPECT_EQ(XFilePath("C:\\A\\B.TXT").GetName(), "B.TXT");
  EXPECT_EQ(XFilePath("B.TXT").GetName(), "B.TXT");
  EXPECT_EQ(XFilePath("C:\\A\\B.TXT").GetFolder().Text(), "C:\\A");
  EXPECT_EQ(XFilePath("B.TXT").GetFolder().Text(), "B.TXT");
}

}  // namespace
