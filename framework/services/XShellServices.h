// What the framework needs of the application shell, which derives the program's application
// object from XApplication and owns the main window and the message loop, by concern: the main
// window (XMainWindowServices.h), the application palette (XAppPaletteServices.h), the
// machine's facts (XMachineServices.h) and the users store (XUserServices.h). Each concern
// has its own installer, and each interface's own methods give the behaviour of a program
// without a shell, so that an implementation overrides only what it provides. Code that uses
// one concern includes only that concern's header.
#pragma once
#include "framework/services/XAppPaletteServices.h"
#include "framework/services/XMachineServices.h"
#include "framework/services/XMainWindowServices.h"
#include "framework/services/XUserServices.h"

// All four concerns in one object, as the shell (and the demo's stand-in for it) provides them.
class XShellServices : public XMainWindowServices,
                       public XAppPaletteServices,
                       public XMachineServices,
                       public XUserServices {};

// Installs the shell's services for all four concerns at once (null: none). The shell keeps
// ownership.
void SetShellServices(XShellServices* shell);

// Set by the application object from the user's tool-tip preference; tool tips search for a
// balloon only while it is non-zero.
extern int ToolTipsEnabled;
