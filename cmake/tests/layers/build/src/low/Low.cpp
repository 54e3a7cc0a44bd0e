/*
 * Adds 1 to the result of Base, which gives 2.
 */
#include "src/low/Low.h"

int Low() { return Base() + 1; }
