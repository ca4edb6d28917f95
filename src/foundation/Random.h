#pragma once
// One random int in [0, n) drawn from the runtime's rand() when made; the
// generator is never seeded, so every run sees the same sequence. n < 1
// gives 0 without drawing.

class Random {
public:
    explicit Random(int n);
    ~Random() = default;

    int value = 0;
};
