#pragma once
// Quota stub; does nothing.

class Quota {
public:
    Quota();
    ~Quota();
};
