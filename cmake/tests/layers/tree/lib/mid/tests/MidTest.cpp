#include "lib/mid/Mid.h"
#include "lib/support/Support.h"
#include "lib/tests/Fixture.h"
#include "other/Top.h"
