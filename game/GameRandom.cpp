// The game's random sequence.
#include "game/GameRandom.h"

#include <cstddef>

namespace {

constexpr int WarmUpDraws = 310;  // draws thrown away after seeding, as the C library does

}  // namespace

void GameRandom::Seed(unsigned seed) {
    // The seed as a signed 32-bit word, 0 taken as 1; each next word is 16807 times the last
    // modulo 2^31 - 1, by Schrage's method so that nothing overflows.
    std::int32_t word = static_cast<std::int32_t>(seed == 0 ? 1u : seed);
    state[0] = static_cast<std::uint32_t>(word);
    for (int i = 1; i < Degree; ++i) {
        const std::int32_t high = word / 127773;
        const std::int32_t low = word % 127773;
        word = 16807 * low - 2836 * high;
        if (word < 0)
            word += 2147483647;
        state[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(word);
    }
    front = Separation;
    rear = 0;
    for (int i = 0; i < WarmUpDraws; ++i)
        Next();
}

int GameRandom::Next() {
    std::uint32_t& sum = state[static_cast<std::size_t>(front)];
    sum += state[static_cast<std::size_t>(rear)];
    const int draw = static_cast<int>(sum >> 1);
    front = front + 1 == Degree ? 0 : front + 1;
    rear = rear + 1 == Degree ? 0 : rear + 1;
    return draw;
}
