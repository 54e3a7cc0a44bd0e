/*
 * Passes the command line and imgtool::Run to tools::ToolMain, whose result becomes the process
 * exit status.
 */
#include "tools/imgtool/ImgTool.h"
#include "tools/common/ToolCommands.h"

int main(int argc, char** argv) { return tools::ToolMain(argc, argv, imgtool::Run); }
