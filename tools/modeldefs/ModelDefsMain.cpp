/*
 * Runs the modeldefs commands as a program, through the shared ToolMain.
 */
#include "tools/common/ToolCommands.h"
#include "tools/modeldefs/ModelDefsLint.h"

int main(int argc, char** argv) { return tools::ToolMain(argc, argv, modeldefs::Run); }
