/*
 * Entry point that hands the arguments to pictool::Run through tools::ToolMain.
 */
#include "tools/common/ToolCommands.h"
#include "tools/pictool/PicTool.h"

int main(int argc, char** argv) { return tools::ToolMain(argc, argv, pictool::Run); }
