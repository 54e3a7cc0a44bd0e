/*
 * Hands the process's arguments and standard streams to cliptool::Run.
 */
#include "tools/cliptool/ClipTool.h"
#include "tools/common/ToolCommands.h"

int main(int argc, char** argv) { return tools::ToolMain(argc, argv, cliptool::Run); }
