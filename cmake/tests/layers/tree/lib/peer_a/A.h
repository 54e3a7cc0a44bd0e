#pragma once
#include "lib/peer_b/B.h"
