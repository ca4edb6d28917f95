/*
 * Builds a clip record whose lists borrow storage from its own value arrays. It also copies
 * coordinates and channels between records, and detaches the lists before destruction.
 */
#include "TMapareData.h"

#include <algorithm>

TMapareData::TMapareData(int id, int channelsAsked)
    : xList(nullptr),
      yList(nullptr),
      zList(nullptr),
      channelList(&channels),
      channelCount(std::clamp(channelsAsked, 0, kMaxChannels)),
      active(0),
      clippedThisPass(0),
      cutKind(-1),
      cutPlane(-1),
      id(id)
{
    // Every list, used or not, points at its own three-float row. Rows 0 to 2 hold x, y and z, and
    // the channels start at row 3.
    for (int i = 0; i < kLists; ++i) {
        lists[i].data = values[i].data();
        lists[i].size = kCorners;
    }
    xList = &lists[0], yList = &lists[1], zList = &lists[2];
    channels.size = channelCount;
    for (int i = 0; i < channelCount; ++i)
        channels.lists[i] = &lists[3 + i];
}

TMapareData::TMapareData(TMapareData* source, int channels) : TMapareData(-1, channels)
{
    copy(source, channels);
}

TMapareData::~TMapareData()
{
    for (FloatArrayList& list : lists)
        list.data = nullptr, list.size = 0;
}

void TMapareData::copy(TMapareData* source, int count)
{
    values[0] = source->values[0];
    values[1] = source->values[1];
    values[2] = source->values[2];
    // Example: count 5, this record holding 3 channels and source holding 2 copies only channels 0
    // and 1.
    const int n = std::min({count, channelCount, source->channelCount});
    for (int i = 0; i < n; ++i)
        values[3 + i] = source->values[3 + i];
}
