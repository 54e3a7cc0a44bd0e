#pragma once
#include "lib/support/Support.h"
#include "lib/peer_a/A.h"
