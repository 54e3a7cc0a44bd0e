#include "framework/services/XShellServices.h"

namespace {
XShellServices* g_shell = nullptr;
}  // namespace

int ToolTipsEnabled = 1;

XShellServices* GetShellServices() { return g_shell; }
void SetShellServices(XShellServices* shell) { g_shell = shell; }

BOOL PostOpenModule(LONG moduleId) { return g_shell ? g_shell->PostOpenModule(moduleId) : 0; }
void PostAppExit() {
  if (g_shell) g_shell->PostAppExit();
}
void SetPaletteColors(const RGBQUAD* colors, int count, bool realize) {
  if (g_shell) g_shell->SetPaletteColors(colors, count, realize);
}
void FlushInputAndEndDrag() {
  if (g_shell) g_shell->FlushInputAndEndDrag();
}
DWORD GetFreeMemory() { return g_shell ? g_shell->GetFreeMemory() : 0; }
DWORD CheckFreeMemory(DWORD needed) { return g_shell ? g_shell->CheckFreeMemory(needed) : 0; }
DWORD GetMemoryStatus(int kind) { return g_shell ? g_shell->GetMemoryStatus(kind) : 0; }
int GetSystemSpeed() { return g_shell ? g_shell->GetSystemSpeed() : 4; }
bool IsLowMemoryMode() { return g_shell ? g_shell->IsLowMemoryMode() : false; }
bool GetAllowRungwayAccess() { return g_shell ? g_shell->GetAllowRungwayAccess() : true; }
CPalId* GetAppPalette() { return g_shell ? g_shell->GetAppPalette() : nullptr; }
void SelectAppPalette(HDC dc) {
  if (g_shell) g_shell->SelectPalette(dc);
}
DWORD GetOSVersionWord() { return g_shell ? g_shell->GetOSVersionWord() : 0x80000004u; }
bool IsCurrentUserValid() { return g_shell ? g_shell->IsCurrentUserValid() : false; }
std::string GetCurrentUserFolder() { return g_shell ? g_shell->GetCurrentUserFolder() : std::string(); }
std::string GetCurrentUserName() { return g_shell ? g_shell->GetCurrentUserName() : std::string(); }
