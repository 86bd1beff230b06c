// Prints a shortest way, one slide a line, to bring the large square over the exit.
#include <cstdio>

#include "Solver.h"

int main(int argc, char**) {
    if (argc > 1) {
        std::fprintf(stderr, "kostibal-solve: takes no arguments\n");
        return 2;
    }
    const auto moves = kostibal::SolveToExit();
    if (!moves) {
        std::fprintf(stderr, "kostibal-solve: no way out found\n");
        return 1;
    }
    for (const kostibal::SolverMove& move : *moves) {
        std::printf("%s\n", kostibal::Describe(move).c_str());
    }
    std::printf("Image1 down\n");
    return 0;
}
