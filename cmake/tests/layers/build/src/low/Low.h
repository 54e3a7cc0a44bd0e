/*
 * Declares Low and brings in Base's declaration, which Low.cpp relies on.
 */
#pragma once
#include "src/base/Base.h"

int Low();
