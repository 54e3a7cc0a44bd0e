/*
 * Checks how a program loads libraries and asks for display modes. LoadLibraryA maps a bare name
 * to a library the platform knows, GetProcAddress looks up an entry in it by name, and FreeLibrary
 * gives the load back. A ScopedLibrary replaces or hides such a library while it lives, which lets
 * a test plug in an entry of its own. The last test runs a table of mode requests against the
 * codes ChangeDisplaySettingsA returns.
 */
#include "platform/machine/SystemInfo.h"
#include "platform/windows/DisplaySettings.h"
#include "platform/windows/Libraries.h"

#include "platform/base/WinError.h"

#include <gtest/gtest.h>

#include <cstring>

namespace platform {
namespace {

int Seven() { return 7; }
// The lookup that ScopedLibrary is given below. Null stands for an entry that does not exist; the
// caller casts a found entry back to int (*)() before calling it.
FARPROC SevenEntry(const char* name) {
  return std::strcmp(name, "Seven") == 0 ? reinterpret_cast<FARPROC>(&Seven) : nullptr;
}

TEST(Libraries, NamesAreFoundInAnyCaseWithOrWithoutTheirExtension) {
  for (const char* name : {"WING32.DLL", "wing32", "Wing", "KERNEL32.DLL", "Kernel32", "user32.dll", "USER32"}) {
    HMODULE m = LoadLibraryA(name);
    EXPECT_NE(m, nullptr) << name;
    EXPECT_TRUE(FreeLibrary(m)) << name;
  }
}

TEST(Libraries, NoNameReachesAFile) {
  for (const char* name : {"C:\\WINDOWS\\SYSTEM\\WING32.DLL", "./wing32.dll", "D:WING32", "C:\\WINDOWS\\DSOUND.DLL",
                           "\\WAVMIX32", "PLINE32.DLL", "", "libc.so.6"}) {
    // A code left over from the previous name would otherwise satisfy the check below.
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(name), nullptr) << name;
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND)) << name;
  }
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
  EXPECT_FALSE(FreeLibrary(nullptr));
}

TEST(Libraries, TheSoundLibrariesAreThePlatformsStandIns) {
  HMODULE dsound = LoadLibraryA("dsound.dll");
  ASSERT_NE(dsound, nullptr);
  EXPECT_NE(GetProcAddress(dsound, "DirectSoundCreate"), nullptr);
  EXPECT_TRUE(FreeLibrary(dsound));
  HMODULE wavemix = LoadLibraryA("WavMix32");
  ASSERT_NE(wavemix, nullptr);
  for (const char* name : {"WaveMixConfigureInit", "WaveMixOpenChannel", "WaveMixActivate", "WaveMixPump",
                           "WaveMixOpenWave", "WaveMixPlay", "WaveMixFlushChannel", "WaveMixCloseSession"})
    EXPECT_NE(GetProcAddress(wavemix, name), nullptr) << name;
  EXPECT_TRUE(FreeLibrary(wavemix));
}

TEST(Libraries, EntriesAreLookedUpByName) {
  HMODULE kernel = LoadLibraryA("Kernel32");
  auto getVersion = reinterpret_cast<BOOL (*)(OSVERSIONINFOA*)>(GetProcAddress(kernel, "GetVersionExA"));
  ASSERT_NE(getVersion, nullptr);
  OSVERSIONINFOA info;
  // GetVersionExA tells from the size which structure it was given, so it is set before the call.
  info.dwOSVersionInfoSize = sizeof info;
  EXPECT_TRUE(getVersion(&info));
  EXPECT_EQ(info.dwMajorVersion, 4u);
  SetLastError(0);
  // A library that loaded still answers null for an entry it does not offer, with an error code of
  // its own.
  EXPECT_EQ(GetProcAddress(kernel, "CreateFileA"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
  FreeLibrary(kernel);

  HMODULE user = LoadLibraryA("USER32");
  auto change = reinterpret_cast<LONG (*)(DEVMODEA*, DWORD)>(GetProcAddress(user, "ChangeDisplaySettingsA"));
  ASSERT_NE(change, nullptr);
  // A null mode with no flags asks for the default display mode back.
  EXPECT_EQ(change(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  FreeLibrary(user);
}

TEST(Libraries, AScopedLibraryIsPresentOrAbsentForItsScopeOnly) {
  {
    ScopedLibrary dsound({{"DSound"}, &SevenEntry});
    HMODULE m = LoadLibraryA("DSOUND.DLL");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(LibraryLoadCount("dsound"), 1);
    auto seven = reinterpret_cast<int (*)()>(GetProcAddress(m, "Seven"));
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven(), 7);
    EXPECT_TRUE(FreeLibrary(m));
    // One load allows one free: the second must fail and leave the count at 0 rather than -1.
    EXPECT_FALSE(FreeLibrary(m)) << "freed more often than loaded";
    EXPECT_EQ(LibraryLoadCount("dsound"), 0);
  }
  HMODULE own = LoadLibraryA("DSound");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(GetProcAddress(own, "Seven"), nullptr) << "the platform's own library again";
  EXPECT_NE(GetProcAddress(own, "DirectSoundCreate"), nullptr);
  FreeLibrary(own);
  {
    // A null lookup function makes the name count as absent.
    ScopedLibrary noWinG({{"WING32"}, nullptr});
    EXPECT_EQ(LoadLibraryA("WING32.DLL"), nullptr);
    EXPECT_NE(LoadLibraryA("WING.DLL"), nullptr) << "the other name of the library stays";
  }
  EXPECT_NE(LoadLibraryA("WING32.DLL"), nullptr);
}

TEST(DisplaySettings, EveryModeTheProgramAsksForIsAnsweredWithoutAChange) {
  struct Case {
    DWORD fields, bits, width, height;
    WORD size;
    DWORD flags;
    LONG result;
  };
  const DWORD all = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  // Only the fields flagged in dmFields are judged: with DM_PELSWIDTH alone, 320 is refused for
  // its width, while 640 passes in spite of 32 bits and a height of 200. The last two rows repeat
  // the accepted 8-bit 640x480 request with one thing wrong each, the structure size or the flags.
  for (const Case& c : {Case{all, 8, 640, 480, sizeof(DEVMODEA), 0, DISP_CHANGE_SUCCESSFUL},
                        Case{all, 8, 640, 480, sizeof(DEVMODEA), CDS_TEST, DISP_CHANGE_SUCCESSFUL},
                        Case{all, 8, 800, 600, sizeof(DEVMODEA), CDS_FULLSCREEN, DISP_CHANGE_SUCCESSFUL},
                        Case{all, 16, 640, 480, sizeof(DEVMODEA), 0, DISP_CHANGE_BADMODE},
                        Case{DM_PELSWIDTH, 32, 320, 480, sizeof(DEVMODEA), 0, DISP_CHANGE_BADMODE},
                        Case{DM_PELSWIDTH, 32, 640, 200, sizeof(DEVMODEA), 0, DISP_CHANGE_SUCCESSFUL},
                        Case{all, 8, 640, 480, 124, 0, DISP_CHANGE_BADMODE},
                        Case{all, 8, 640, 480, sizeof(DEVMODEA), 0x1000, DISP_CHANGE_BADFLAGS}}) {
    DEVMODEA mode;
    mode.dmSize = c.size;
    mode.dmFields = c.fields;
    mode.dmBitsPerPel = c.bits;
    mode.dmPelsWidth = c.width;
    mode.dmPelsHeight = c.height;
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, c.flags), c.result) << c.bits << " " << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace platform
