// The clipped piece record: fresh state, and copy's channel rules.
#include <gtest/gtest.h>

#include "TMapareData.h"

namespace {

// Writes a value into every corner of every list that names its list, channel and corner: x is
// base + k, y is base + 10 + k, z is base + 20 + k, and channel c is base + 100·(c + 1) + k, so
// with base 1000 channel 1 corner 2 holds 1202. Only the record's own channelCount channels are
// filled.
void fill(TMapareData& r, float base)
{
    for (int k = 0; k < 3; ++k) {
        r.xList->setFloat(base + k, k);
        r.yList->setFloat(base + 10 + k, k);
        r.zList->setFloat(base + 20 + k, k);
        for (int c = 0; c < r.channelCount; ++c)
            r.channelList->getObject(c)->setFloat(base + 100 * (c + 1) + k, k);
    }
}

TEST(TMapareData, FreshRecordIsZeroedAndUncut)
{
    TMapareData r(7, 5);
    EXPECT_EQ(r.id, 7);
    EXPECT_EQ(r.channelCount, 5);
    EXPECT_EQ(r.active, 0);
    EXPECT_EQ(r.clippedThisPass, 0);
    EXPECT_EQ(r.cutKind, -1);
    EXPECT_EQ(r.cutPlane, -1);
    ASSERT_EQ(r.channelList->size, 5);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(r.xList->getFloat(k), 0.0f);
        EXPECT_EQ(r.yList->getFloat(k), 0.0f);
        EXPECT_EQ(r.zList->getFloat(k), 0.0f);
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(r.channelList->getObject(c)->getFloat(k), 0.0f);
    }
    // Each coordinate list holds exactly the three corners, whatever the channel count.
    for (FloatArrayList* list : {r.xList, r.yList, r.zList})
        EXPECT_EQ(list->size, 3);

    // A record with no channels still builds, with an empty channel list.
    TMapareData none(0, 0);
    EXPECT_EQ(none.channelList->size, 0);
    EXPECT_EQ(none.channelCount, 0);
}

// (destination channels, source channels, channels asked): channel c is
// copied only when c < asked and both records have it.
struct CopyCase {
    // Channel counts of the destination and source records and the count handed to copy.
    int destination, source, asked;
};

class TMapareDataCopy : public testing::TestWithParam<CopyCase> {};

TEST_P(TMapareDataCopy, CopiesCoordinatesAndSharedChannelsOnly)
{
    const CopyCase p = GetParam();
    TMapareData to(3, p.destination), from(4, p.source);
    fill(to, 1000.0f);
    fill(from, 0.0f);
    // Flags set to non-default values so the test can show that copy leaves them and the id
    // untouched.
    to.active = 1, to.clippedThisPass = 1, to.cutKind = 2, to.cutPlane = 11;

    to.copy(&from, p.asked);

    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(to.xList->getFloat(k), from.xList->getFloat(k));
        EXPECT_EQ(to.yList->getFloat(k), from.yList->getFloat(k));
        EXPECT_EQ(to.zList->getFloat(k), from.zList->getFloat(k));
    }
    for (int c = 0; c < p.destination; ++c) {
        // A copied channel holds the source's base-0 values, so channel 2 corner 1 reads 301; one
        // left alone keeps the destination's base-1000 values, reading 1301.
        const bool copied = c < p.asked && c < p.source;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(to.channelList->getObject(c)->getFloat(k), (copied ? 0.0f : 1000.0f) + 100 * (c + 1) + k)
                << "channel " << c << " corner " << k;
    }
    EXPECT_EQ(to.active, 1);
    EXPECT_EQ(to.clippedThisPass, 1);
    EXPECT_EQ(to.cutKind, 2);
    EXPECT_EQ(to.cutPlane, 11);
    EXPECT_EQ(to.id, 3);
    EXPECT_EQ(to.channelCount, p.destination);
}

// The cases cover asking for none, some or all of the channels, a source or destination with fewer
// channels, asking beyond both counts, and a destination with none.
INSTANTIATE_TEST_SUITE_P(Channels, TMapareDataCopy,
                         testing::Values(CopyCase{5, 5, 0}, CopyCase{5, 5, 3}, CopyCase{5, 5, 5},
                                         CopyCase{5, 2, 5},   // source lacks 2..4
                                         CopyCase{2, 5, 5},   // destination lacks 2..4
                                         CopyCase{3, 3, 9},   // more than either has
                                         CopyCase{0, 5, 5}));

TEST(TMapareData, SourceConstructorCopiesWhatTheSourceHas)
{
    TMapareData from(1, 2);
    fill(from, 0.0f);
    // Built from a two-channel source with four channels: channels 0 and 1 come from the source,
    // so channel 1 holds 200 + k, and channels 2 and 3 stay zero.
    TMapareData r(&from, 4);
    EXPECT_EQ(r.channelCount, 4);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(r.zList->getFloat(k), 20.0f + k);
        EXPECT_EQ(r.channelList->getObject(1)->getFloat(k), 200.0f + k);
        EXPECT_EQ(r.channelList->getObject(3)->getFloat(k), 0.0f);
    }
}

}  // namespace
