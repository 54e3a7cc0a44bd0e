/*
 * Hands the command line to sndtool::Run through the shared tool entry point.
 */
#include "tools/common/ToolCommands.h"
#include "tools/sndtool/SndTool.h"

int main(int argc, char** argv) { return tools::ToolMain(argc, argv, sndtool::Run); }
