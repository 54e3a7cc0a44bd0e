#pragma once
#include "lib/low/Low.h"
