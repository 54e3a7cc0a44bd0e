#pragma once
#include "lib/mid/Mid.h"
#include "lib/peer_b/B.h"
