/*
 * Holds the single register set, built on the first call.
 */
#include "engine3d/RRasterRegisters.h"

RRasterRegisters& CurrentRaster() {
  static RRasterRegisters registers;
  return registers;
}
