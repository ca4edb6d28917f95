/*
 * Draws std::rand() % n once, at construction; for n below 1, value stays 0.
 */
#include "Random.h"

#include <cstdlib>

Random::Random(int n) {
    if (n >= 1) value = std::rand() % n;
}
