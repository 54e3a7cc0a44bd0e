/*
 * Returns the constant 1 that the value of Low builds on.
 */
#include "src/base/Base.h"

int Base() { return 1; }
