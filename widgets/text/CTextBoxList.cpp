#include "widgets/text/CTextBoxList.h"

CTextBoxList::~CTextBoxList() = default;

int CTextBoxList::DispatchKey(XEvent&) { return 0; }
