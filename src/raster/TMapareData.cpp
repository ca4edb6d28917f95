#include "TMapareData.h"

namespace {

void copyCorners(FloatArrayList* to, const FloatArrayList* from)
{
    if (to->size < TMapareData::kCorners || from->size < TMapareData::kCorners)
        return;
    for (int k = 0; k < TMapareData::kCorners; ++k)
        to->data[k] = from->data[k];
}

}  // namespace

TMapareData::TMapareData(int id, int channels)
    : xList(new FloatArrayList(kCorners)),
      yList(new FloatArrayList(kCorners)),
      zList(new FloatArrayList(kCorners)),
      channelList(new ObjectArrayList<FloatArrayList>(channels)),
      channelCount(channels < 0 ? 0 : channels),
      active(0),
      clippedThisPass(0),
      cutKind(-1),
      cutPlane(-1),
      id(id)
{
    for (int i = 0; i < channelCount; ++i)
        channelList->setObject(new FloatArrayList(kCorners), i);
}

TMapareData::TMapareData(TMapareData* source, int channels) : TMapareData(-1, channels)
{
    copy(source, channels);
}

TMapareData::~TMapareData()
{
    delete xList;
    delete yList;
    delete zList;
    delete channelList;  // deletes every value list it holds
}

void TMapareData::copy(TMapareData* source, int channels)
{
    copyCorners(xList, source->xList);
    copyCorners(yList, source->yList);
    copyCorners(zList, source->zList);
    for (int i = 0; i < channels; ++i) {
        FloatArrayList* to = channelList->getObject(i);
        const FloatArrayList* from = source->channelList->getObject(i);
        if (to && from)
            copyCorners(to, from);
    }
}
