#include "act_b/top/BTop.h"
#include "act_a/top/ATop.h"
