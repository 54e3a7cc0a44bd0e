#include "lib/low/Low.h"
#include "lib/unknown/Gone.h"
