// Copies a file from standard input to standard output with the core's defaults in place
// of their names (FillDefaults), for the files that must hold them as text.
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "defaulttexts.h"

int main() {
    try {
        std::cout << FillDefaults(
            {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()});
    } catch (const std::invalid_argument& unknown) {
        std::cerr << "filldefaults: " << unknown.what() << '\n';
        return 1;
    }
    return std::cout ? 0 : 1;
}
