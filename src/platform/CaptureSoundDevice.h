#pragma once
// Sound device for tests: keeps in memory what would have played. It has no
// clock of its own: a queued buffer is taken (copied and finished) when a
// blocking call would otherwise wait for it, or when the test calls take().
// The event log records the order of sends (with their links), takes, checks,
// waits and aborts.

#include "SoundDevice.h"

#include <cstdint>
#include <vector>

class CaptureSoundDevice : public SoundDevice {
public:
    struct Buffer {
        std::vector<uint8_t> bytes;
        int type = 0;
        uint32_t frequency = 0;
        int32_t volume = 0;
        int32_t position = 0;
        const SoundRequest* request = nullptr;
    };
    struct Event {
        enum Kind { Send, Take, Check, Wait, Abort } kind;
        const SoundRequest* request;
        const SoundRequest* link;  // Send only
    };

    bool open() override;
    void close() override;
    bool grantsStereoPair() const override { return stereoPair; }

    // Takes the queue head as if it had played; false when nothing is queued.
    bool take();
    // The device fails to open (a device another program holds).
    void setOpenFails(bool fails) { openFails = fails; }
    // The hardware channel player gets one channel only.
    void setStereoPair(bool granted) { stereoPair = granted; }
    // Raises the break signal once this many buffers have been taken.
    void breakAfter(size_t taken) { breakAt = taken; }

    // Read after the player has stopped, or between its calls.
    std::vector<Buffer> buffers;
    std::vector<Event> events;
    bool isOpen = false;
    int openCount = 0;
    int closeCount = 0;
    size_t queued() const { return queue.size(); }
    // All taken bytes in order.
    std::vector<uint8_t> stream() const;

protected:
    void onSend(SoundRequest& request) override;
    void onCheck(SoundRequest& request) override;
    void onWait(SoundRequest& request) override;
    void onAbort(SoundRequest& request, bool wasPlaying) override;
    bool progress() override;
    bool playsOnItsOwn() const override { return false; }

private:
    bool openFails = false;
    bool stereoPair = true;
    size_t breakAt = 0;
};
