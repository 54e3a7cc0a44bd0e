#include "lib/mid/Mid.h"
#include "lib/low/Low.h"
#include "lib/peer_a/A.h"
#include <vector>
#include "Beside.h"
