/*
 * Sends requests for the main window to the installed services, or to a base object that posts
 * nothing and answers 0 or false. Callers can use these functions before a shell exists.
 */
#include "framework/services/XMainWindowServices.h"

namespace {

XMainWindowServices* g_installed = nullptr;

XMainWindowServices& Services() {
  static XMainWindowServices none;
  return g_installed ? *g_installed : none;
}

}  // namespace

BOOL XMainWindowServices::PostOpenModule(LONG) { return 0; }
void XMainWindowServices::PostAppExit() {}
bool XMainWindowServices::ReportException(const CException&, bool) { return false; }
bool XMainWindowServices::ResizeParentFrame(int, int) { return false; }
void XMainWindowServices::FlushInputAndEndDrag() {}
bool XMainWindowServices::GetInputFilter(InputFilter) { return false; }
// The setting is not stored, so GetInputFilter still answers false afterwards; saving and
// restoring the filters then changes nothing.
void XMainWindowServices::SetInputFilter(InputFilter, bool) {}

// Only the pointer is kept, so the installer must pass null before its object is destroyed.
void SetMainWindowServices(XMainWindowServices* services) { g_installed = services; }

BOOL PostOpenModule(LONG moduleId) { return Services().PostOpenModule(moduleId); }
void PostAppExit() { Services().PostAppExit(); }
bool ReportException(const CException& e, bool fatal) { return Services().ReportException(e, fatal); }
bool ResizeParentFrame(int width, int height) { return Services().ResizeParentFrame(width, height); }
void FlushInputAndEndDrag() { Services().FlushInputAndEndDrag(); }
bool GetInputFilter(XMainWindowServices::InputFilter which) { return Services().GetInputFilter(which); }
void SetInputFilter(XMainWindowServices::InputFilter which, bool on) { Services().SetInputFilter(which, on); }
