/*
 * Returns the constant 3 and calls no other function here.
 */
#include "src/peer/Peer.h"

int Peer() { return 3; }
