// Command line of the workbook tool; see framework/tools/TableTools.h.
#include <iostream>
#include <string>
#include <vector>

#include "framework/tools/TableTools.h"

int main(int argc, char** argv) {
    return tools::RunTableWorkbook(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                   std::cerr);
}
