#pragma once
// One entry of a group's excluded-light list: the group skips the light whose
// number equals lightNumber. The first value is kept as given and not read.

#include "String.h"

class ExludeLight {
public:
    ExludeLight(int first, int light) : first(first), lightNumber(light) {}
    ~ExludeLight() = default;
    ExludeLight(ExludeLight const&) = delete;
    ExludeLight& operator=(ExludeLight const&) = delete;

    String name;  // always empty
    int first;
    int lightNumber;
};
