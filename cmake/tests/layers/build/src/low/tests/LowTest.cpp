/*
 * Exits with 0 when the chain 1, 2, 4 holds.
 */
#include "src/low/tests/LowFixture.h"

int main() { return Twice() == 4 ? 0 : 1; }
