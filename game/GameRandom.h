// The game's own random numbers: the same sequence, draw for draw, as the C library's rand()
// after srand(seed) on GNU systems, held by the play field instead of the process.
#pragma once

#include <array>
#include <cstdint>

// An additive lagged Fibonacci generator (x[n] = x[n-3] + x[n-31] mod 2^32, each draw the top 31
// bits), seeded through the Park-Miller sequence and run 310 draws in, as the GNU C library's
// default rand() is. Kept replays hold only a seed: they play back only while this sequence stays
// exactly as it is, whatever C library the game is built with.
class GameRandom {
public:
    static constexpr int Max = 2147483647;  // the largest draw, RAND_MAX on GNU systems

    explicit GameRandom(unsigned seed = 1) { Seed(seed); }

    // Starts the sequence of `seed` again (0 gives the sequence of 1, as srand(0) does).
    void Seed(unsigned seed);
    // The next draw, 0 to Max.
    int Next();

private:
    static constexpr int Degree = 31;  // words of state
    static constexpr int Separation = 3;

    std::array<std::uint32_t, Degree> state{};
    int front = Separation;  // the word the next draw adds to
    int rear = 0;            // the word it adds
};
