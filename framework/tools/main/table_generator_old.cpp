// Command line of the table tool; see framework/tools/TableTools.h.
#include <iostream>
#include <string>
#include <vector>

#include "framework/tools/TableTools.h"

int main(int argc, char** argv) {
    return tools::RunOlderTableGenerator(std::vector<std::string>(argv + 1, argv + argc),
                                         std::cerr);
}
