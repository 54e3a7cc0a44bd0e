/*
 * Passes the arguments after the program name to animc::Run and exits with its code.
 */
#include "tools/animc/AnimC.h"

#include <iostream>

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return animc::Run(args, std::cout, std::cerr);
}
