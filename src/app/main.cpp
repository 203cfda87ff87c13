/*
 * Hands the command line to RunGame and returns its exit code.
 */
#include "app/launch.h"

int main(int argc, char** argv) { return ct::RunGame(argc, argv); }
