#pragma once
#include "act_b/base/BBase.h"
#include "act_a/base/ABase.h"
#include "act_a/top/ATop.h"
