/*
 * Hands the command-line arguments to elfpack::Run and returns its exit code.
 */
#include "tools/elfpack/ElfPack.h"

#include <iostream>

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return elfpack::Run(args, std::cout, std::cerr);
}
