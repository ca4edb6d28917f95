/*
 * Builds list objects from vector literals: each helper sizes a new list to the vector's length,
 * then writes every element at its own index, so an empty vector gives an empty list.
 */
#pragma once
// Value lists filled from literals, for tests. The caller owns the result.
#include "FloatArrayList.h"
#include "IntArrayList.h"

#include <cstddef>
#include <vector>

inline FloatArrayList* floats(std::vector<float> const& values)
{
    auto* list = new FloatArrayList(static_cast<int>(values.size()));
    // The value comes before the index in setFloat, and likewise in setInt below.
    for (std::size_t i = 0; i < values.size(); ++i)
        list->setFloat(values[i], static_cast<int>(i));
    return list;
}

inline IntArrayList* ints(std::vector<int> const& values)
{
    auto* list = new IntArrayList(static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        list->setInt(values[i], static_cast<int>(i));
    return list;
}
