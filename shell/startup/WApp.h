// The main program's application object. Before any window exists it decides whether the
// program may run here at all: the system version, a display of at least 256 colours, no
// other copy running on this machine folder (a second start asks the first copy to come to
// the front and ends without a word; a lock that cannot be taken is a refusal), and what a save
// cut short left in the machine folder is swept away. Then it reads the start-up preferences, sets up the heap
// pool, checks free memory and disk, finds its data disc, makes the frame and the view, starts
// the sound and the printer, and hands over to the framework. Every refusal is a message box
// with a string-table text, after which the program ends without a window (exit code 1).
//
// Each step is a trace line "shell step=..." (docs/shell.md), so that a headless run shows how
// far the start came and the order of the shutdown.
#pragma once
#include "platform/machine/InstanceLock.h"
#include "shell/application/CWXApp.h"
#include "shell/settings/WPrefs.h"
#include "shell/frame/WShellServices.h"

#include <memory>

class WApp : public CWXApp {
 public:
  // The free memory and disk the program needs.
  static constexpr DWORD kMinFreeMemory = 7 * 1024 * 1024;
  static constexpr DWORD kMinFreeDisk = 0x80000;
  // The single-document template's resources.
  static constexpr UINT kTemplateId = 1000;

  // The start-up preferences are bound to the machine store and become the program's
  // (GetStartupPrefs); the shell's answers for the framework's main window and palette are
  // installed, and the sound subsystem's.
  explicit WApp(FApplication* application);
  ~WApp() override;

  // The checks before any window: the class library's own initialisation, the system version,
  // the display's colours, the single copy. 1 to go on.
  BOOL InitApplication() override;
  // The start in its order (see the source); 1 when the program runs.
  BOOL InitInstance() override;
  // The message loop inside its guard: a class-library exception that escapes it is reported
  // and the loop counts as ended with code 0. The cursor clip is let go when it ends; then the
  // exit processing runs.
  int Run() override;
  // A request of a second copy to come to the front is answered between messages.
  BOOL OnIdle(LONG count) override;
  // Shows the exception's text (or 1048); when fatal, 1047 too, and the main window is
  // destroyed, which winds the program down (as it does when the window went already while
  // the loop runs; when it cannot be destroyed, the program ends at once). Always 1.
  int ReportException(const CException& e, bool fatal) override;

  // "Plaza.elf" under the data path, else on the first non-removable drive (in letter order)
  // that has it in the same folder, which becomes the resource drive; asks for the CD with
  // Retry and Cancel while none has it. 1 when found.
  int FindDataDisc();
  // The program's wave format, the device of the automatic choice (the silent one when the
  // wave mapper cannot play the format), started; its message shown when there is one. 1 when
  // a sounding device started without a message.
  int InitSound();
  // The saved printer becomes the application's when WIN.INI [Devices] has it; interactive,
  // the print-setup dialog follows and its choice is saved (see WAppPrinter.cpp).
  void InitPrinter(int interactive);

  WPrefs& Prefs() { return prefs_; }
  // Brings the running copy's view to the front, as a second start asks: the first child of
  // the window with the product's title, when its class is the view's.
  static bool BringRunningCopyToFront();

 protected:
  HWND GetPaletteView() const override;

 private:
  // Shows a refusal (an empty text becomes 1050) with the exclamation icon.
  void Refuse(UINT messageId);
  void RefuseWith(UINT messageId, XString text);
  // Under the lock, no other copy writes the machine's files: what a save cut short left
  // behind (the atomic writer's temporary files) goes, each traced.
  void RemoveLeftTemporaryFiles();
  bool CheckFreeMemory() const;
  bool CheckFreeDisk() const;
  bool MakeDocumentTemplate();
  // Sets the machine's current folder to the program's folder, made when it is missing (a
  // machine on which the program was never installed).
  void EnterProgramFolder() const;

  WPrefs prefs_;
  WShellServices services_;
  std::unique_ptr<platform::InstanceLock> singleCopy_;
  bool reporting_ = false;
  bool running_ = false;  // the message loop runs
};

WApp* GetWApp();
