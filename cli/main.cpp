#include <iostream>
#include <string>
#include <vector>

#include "floatfaults.h"
#include "quavelinmap.h"

int main(int argc, char** argv) {
    InitFloatingPointUnit();
    return RunQuavelinMap(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
