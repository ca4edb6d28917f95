#pragma once
// One texture channel's values by surface, stored only for the surfaces a
// block set one for; every other surface in 0..size-1 reads the fallback.
// A file may name thousands of channels over thousands of surfaces, so the
// storage follows what the file writes, not channels x surfaces.
// As on the array lists these replace, reads outside 0..size-1 give T{}
// and writes there change nothing.
// One cursor (the intern index) for the older format's handlers, as on the
// array lists. Main thread only.

#include <algorithm>
#include <utility>
#include <vector>

template <class T>
class SurfaceValues {
public:
    explicit SurfaceValues(int surfaces, T fallback = T{}) : size(surfaces > 0 ? surfaces : 0), fallback(std::move(fallback)) {}

    T const& get(int surface) const
    {
        if (surface < 0 || surface >= size)
            return outside;
        auto it = find(surface);
        return it != values.end() && it->first == surface ? it->second : fallback;
    }
    void set(T value, int surface)
    {
        if (surface < 0 || surface >= size)
            return;
        // Blocks come surface by surface: nearly always an append.
        auto it = find(surface);
        if (it != values.end() && it->first == surface)
            it->second = std::move(value);
        else
            values.insert(it, {surface, std::move(value)});
    }
    T const& get() const { return get(internIndex); }
    void set(T value) { set(std::move(value), internIndex); }
    int getInternIndex() const { return internIndex; }

    // Surfaces with a value of their own, in surface order.
    std::vector<std::pair<int, T>> const& stored() const { return values; }
    T const& fallbackValue() const { return fallback; }

    int size;  // the surface count reads range over
    int internIndex = 0;

private:
    using Entry = std::pair<int, T>;
    typename std::vector<Entry>::const_iterator find(int surface) const
    {
        if (!values.empty() && values.back().first < surface)
            return values.end();
        return std::lower_bound(values.begin(), values.end(), surface,
                                [](Entry const& e, int s) { return e.first < s; });
    }
    typename std::vector<Entry>::iterator find(int surface)
    {
        if (!values.empty() && values.back().first < surface)
            return values.end();
        return std::lower_bound(values.begin(), values.end(), surface,
                                [](Entry const& e, int s) { return e.first < s; });
    }

    T fallback;
    T outside{};
    std::vector<Entry> values;
};
