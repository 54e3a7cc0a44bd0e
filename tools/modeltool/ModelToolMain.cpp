/*
 * Hands the program's arguments and modeltool::Run to the shared tool entry point.
 */
#include "tools/common/ToolCommands.h"
#include "tools/modeltool/ModelTool.h"

int main(int argc, char** argv) { return tools::ToolMain(argc, argv, modeltool::Run); }
