#pragma once
#include "lib/peer_b/B.h"
#include "lib/kit/Kit.h"
