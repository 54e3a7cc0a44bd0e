#include "lib/low/Low.h"
