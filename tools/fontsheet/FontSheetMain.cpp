/*
 * Hands the command line to fontsheet::Run through the tools' common entry point.
 */
#include "tools/common/ToolCommands.h"
#include "tools/fontsheet/FontSheet.h"

int main(int argc, char** argv) { return tools::ToolMain(argc, argv, fontsheet::Run); }
