// The software frame loop of the sample data set, run in this process as the
// player runs it, allocates nothing on the main thread once a scene has shown
// its first frame. Every allocation is counted: through the sanitizer's
// allocation hooks (malloc and new alike) in a sanitized build, by replacing
// the global operator new otherwise.
#include <gtest/gtest.h>

#include "AllocationHooks.h"
#include "Engine3dMain.h"
#include "Motor.h"
#include "PlayerMainRun.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"
#include "ScriptedGadgetWindow.h"
#include "SdlVideoCheck.h"

#include <pthread.h>

#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<bool> counting{false};
std::atomic<uint64_t> allocations{0};
pthread_t countedThread;

// Only the thread that runs the frames: the audio callback has its own.
void noteAllocation()
{
    if (counting.load(std::memory_order_relaxed) && pthread_equal(pthread_self(), countedThread))
        allocations.fetch_add(1, std::memory_order_relaxed);
}

#ifdef ALLOCATION_HOOKS
void onMalloc(const volatile void*, size_t) { noteAllocation(); }
void onFree(const volatile void*) {}
bool const hooksInstalled = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
#endif

struct FrameRecord {
    uint64_t allocationsBefore;  // counted when the frame starts
    void const* scene;           // the scene current when the frame starts
};

struct LoopCase {
    const char* switches;
};

class FrameLoopAllocationTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(FrameLoopAllocationTest, NothingAllocatedAfterEachScenesFirstFrame)
{
    REQUIRE_SDL_VIDEO();
#ifdef ALLOCATION_HOOKS
    ASSERT_TRUE(hooksInstalled);
#endif
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("PLAYER_FRAME_TIME", "40", 1);
    unsetenv("PLAYER_FRAME_DUMP");

    std::vector<FrameRecord> frames;
    frames.reserve(1000);
    resetMainGlobals();
    playerDelay = [](uint32_t) {};
    playerTrace = [&frames](const char* step) {
        if (std::strcmp(step, "startLoop") == 0 && frames.size() < frames.capacity())
            frames.push_back({allocations.load(), engine3dMain ? engine3dMain->currentScene() : nullptr});
    };
    // The dialogue's frame counter is switched off: its once-a-second text
    // is a new String each time.
    ScriptedGadgetWindow windows("gadget 119; gadget 122");
    countedThread = pthread_self();
    counting = true;
    int const status = runPlayerMain(GetParam().switches, windows);
    counting = false;
    playerTrace = nullptr;
    playerDelay = nullptr;
    unsetenv("PLAYER_FRAME_TIME");

    EXPECT_EQ(status, 0);
    // The sample sequence: 5,400 ms at 40 ms a frame.
    ASSERT_GE(frames.size(), 130u);
    // Frame k runs from one startLoop to the next; the scene it drew is the
    // one current at the next start (a new scene begins inside the frame).
    for (size_t k = 1; k + 1 < frames.size(); ++k) {
        bool const firstOfScene = frames[k + 1].scene != frames[k].scene;
        if (firstOfScene)
            continue;
        EXPECT_EQ(frames[k + 1].allocationsBefore - frames[k].allocationsBefore, 0u)
            << "frame " << k + 1 << " of the run allocates";
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, FrameLoopAllocationTest,
                         ::testing::Values(LoopCase{"-bpp32"}, LoopCase{"-bpp16"}, LoopCase{"-bpp8"},
                                           LoopCase{"-bpp32 -zbuffer"}, LoopCase{"-bpp16 -resolution4"}),
                         [](::testing::TestParamInfo<LoopCase> const& info) {
                             std::string name;
                             for (char const* c = info.param.switches; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

}  // namespace

#ifndef ALLOCATION_HOOKS
// Without the sanitizer's hooks: every new of the program passes through here.
void* operator new(std::size_t size)
{
    noteAllocation();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// GCC cannot see that the new above is malloc: its mismatch warning is wrong here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif
