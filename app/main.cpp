#include "engine/platform/runner.h"
#include "battle/register.h"

int main(int argc, char** argv) { return engine::runMain(argc, argv, &registerGame); }
