#pragma once
#include "lib/support/Support.h"
#include "lib/tests/Fixture.h"
