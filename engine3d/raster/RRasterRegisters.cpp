/*
 * Holds the single register set, constructed on the first call and shared by all callers.
 */
#include "engine3d/raster/RRasterRegisters.h"

RRasterRegisters& CurrentRaster() {
  static RRasterRegisters registers;
  return registers;
}
