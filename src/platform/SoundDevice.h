#pragma once
// The sound output the music players write to, in place of the original
// platform's audio devices. A stream is a chain of requests, one buffer each:
// queued requests play in the order they were sent, each starting as soon as
// the one before it ends, so double-buffered players play without a gap. A
// request finishes once its buffer has been taken; the buffer may then be
// refilled.
//
// Signals stand in for the player's message port: portSignal is raised each
// time a request finishes, breakSignal by signalBreak() (the user's stop
// request). waitSignals() returns the raised ones among the mask and clears
// them.
//
// Threads: every operation may be called from the player's thread while the
// backend's own thread (SDL's audio callback) takes buffers; signalBreak()
// from any thread.

#include "SoundRequest.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

class SoundDevice {
public:
    static constexpr uint32_t portSignal = 0x1;
    static constexpr uint32_t breakSignal = 0x1000;

    SoundDevice() = default;
    virtual ~SoundDevice() = default;
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // true when the device can play; false when it cannot be had.
    virtual bool open() = 0;
    // Aborts whatever is queued and releases the device.
    virtual void close() = 0;
    // Whether a stereo pair of channels is granted to a player that asks for
    // one (the hardware channel player); otherwise it gets one channel.
    virtual bool grantsStereoPair() const { return true; }

    // Queues a request behind those sent before it; returns at once.
    void send(SoundRequest& request);
    // true when the request is not queued (finished, aborted or never sent).
    bool check(SoundRequest& request);
    // Blocks until the request has finished, then returns it to idle.
    void wait(SoundRequest& request);
    // Ends a queued or playing request; wait() then returns at once.
    void abort(SoundRequest& request);
    // Blocks until one of the signals in mask is raised; returns and clears
    // the raised ones.
    uint32_t waitSignals(uint32_t mask = portSignal | breakSignal);
    // The user's break request (CTRL-C's place).
    void signalBreak();

protected:
    // Backend hooks, called with the lock held.
    virtual void onSend(SoundRequest&) {}
    virtual void onCheck(SoundRequest&) {}
    virtual void onWait(SoundRequest&) {}
    virtual void onAbort(SoundRequest&, bool wasPlaying) { (void)wasPlaying; }
    // A blocking call found nothing finished: a backend without a thread of
    // its own takes the next buffer here. Returns false when it cannot make
    // progress (the call then blocks on the other threads).
    virtual bool progress() { return false; }
    // false for a backend that plays only inside progress(): a wait that
    // cannot progress there returns instead of blocking for ever.
    virtual bool playsOnItsOwn() const { return true; }

    // The queue head has been taken whole: finishes it. Lock held.
    void finishHead();
    void abortAll();

    std::mutex lock;
    std::condition_variable changed;
    std::deque<SoundRequest*> queue;
    uint32_t signals = 0;
};
