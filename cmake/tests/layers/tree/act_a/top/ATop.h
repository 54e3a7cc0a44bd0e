#pragma once
#include "act_a/base/ABase.h"
