/*
 * Starts flictool by handing the process arguments and flictool::Run to ToolMain.
 */
#include "tools/common/ToolCommands.h"
#include "tools/flictool/FlicTool.h"

int main(int argc, char** argv) { return tools::ToolMain(argc, argv, flictool::Run); }
