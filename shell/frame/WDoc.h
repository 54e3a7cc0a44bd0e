// The main program's document: it holds nothing (the modules hold the program's state); its
// close, save and save-as are the class library's.
#pragma once
#include "platform/dialogs/CFrameWnd.h"

class WDoc : public CDocument {};
