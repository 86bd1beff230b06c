// A breadth-first solver over the puzzle's own rules: the shortest way to bring the large
// square over the exit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kostibal {

// One slide of one cell: the piece that moves and the direction, in pixels.
struct SolverMove {
    std::string Piece;  // Image1 ... Image10
    int32_t DLeft = 0;
    int32_t DTop = 0;
};

// From the start position, a shortest sequence of one-cell slides after which Image1 stands at
// (104, 304), right above the exit, so that one more push down wins. Each slide is tried with
// the logic's own stepper. Empty optional when no such sequence exists.
std::optional<std::vector<SolverMove>> SolveToExit();

// "Image7 down" and the like.
std::string Describe(const SolverMove& move);

}  // namespace kostibal
