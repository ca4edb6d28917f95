#pragma once
// One clipped piece of a mesh triangle: camera-space x, y, z of its three
// corners and up to channelCount per-corner channel value lists (texture u,
// v, light intensity, red, green, blue light). Value k of every list belongs
// to corner k, which becomes corner k of the projected screen triangle.
// Ownership: the record holds its three coordinate lists, its channel lists
// and all their values inside itself, so that making one costs no allocation
// beyond its own (a clipper makes all of its records in one block). The
// lists are made with three zeros and never resized. The flags (active,
// clippedThisPass) and the cut bookkeeping belong to the clipper that owns
// the record. Not copyable: use copy(). Main thread only.
#include <array>

#include "FloatArrayList.h"

class TMapareData {
public:
    static constexpr int kCorners = 3;
    static constexpr int kMaxChannels = 5;  // u, v and three light values

    // The channel value lists by channel number; null past size.
    class ChannelLists {
    public:
        FloatArrayList* getObject(int index) const { return index >= 0 && index < size ? lists[index] : nullptr; }
        int size = 0;

    private:
        friend class TMapareData;
        std::array<FloatArrayList*, kMaxChannels> lists{};
    };

    // Record number id with channels value lists (channels < 1: none; more
    // than kMaxChannels: kMaxChannels).
    TMapareData(int id, int channels);
    // A record of channels value lists holding source's coordinates and the
    // values of every channel source has; flags 0, cut fields -1, id -1.
    TMapareData(TMapareData* source, int channels);
    ~TMapareData();
    TMapareData(TMapareData const&) = delete;
    TMapareData& operator=(TMapareData const&) = delete;

    // Copies the nine coordinates and channels 0 .. channels-1 of source; a
    // channel that either record lacks is skipped. Flags, cut fields and id
    // stay as they are.
    void copy(TMapareData* source, int channels);

    FloatArrayList* xList;
    FloatArrayList* yList;
    FloatArrayList* zList;
    ChannelLists* channelList;
    int channelCount;
    int active;           // 1 while the record holds a live piece
    int clippedThisPass;  // 1 when cut or created in the current plane pass
    int cutKind;          // 1 one corner kept, 2 split in two; -1 never cut
    int cutPlane;         // 10 near, 11 far, 0..3 side planes; -1 never cut
    int id;               // index in the owning clipper's work list

private:
    static constexpr int kLists = 3 + kMaxChannels;  // x, y, z, then the channels

    // The lists lend their values from here; the destructor takes the
    // loans back before the lists would free them.
    std::array<std::array<float, kCorners>, kLists> values{};
    std::array<FloatArrayList, kLists> lists;
    ChannelLists channels;
};
