#pragma once
// MPEG audio player front end: plays one layer II or III file, loaded whole,
// on a sound device with two playback buffers of 0x24000 bytes in turn.
//
// Calling order: main2 (opens the device, loads the file and decodes its
// first frame), decodeMPEGLoop until it returns -1 or the caller stops,
// playExit, main2Exit. A stream that ends by itself is flushed (the last
// partial buffer is sent) and main2Exit lets the queue play out; a stream
// stopped early (the break signal, or the caller leaving the loop) is cut
// off at once. main2 may be called again after main2Exit.
//
// Threads: everything on the caller's thread; the only blocking waits are in
// printout (the previous request) and main2Exit. The device's break signal
// may be raised from any thread.
//
// A start without a file (a count below 2) shows a file requester first: the
// SDL one unless the caller hands in another. The requester's choice is
// not played: the name passed to main2 is (the choice of a program goes to
// fname and prog).
//
// Messages go to the standard output as the decoder's do; the status line
// goes to the error stream.

#include "AUDIO_HEADER.h"
#include "FileRequester.h"
#include "MpegDecoder.h"
#include "SoundDevice.h"
#include "SoundRequest.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class MpegPlayer {
public:
    static constexpr uint32_t playBufferSize = 0x24000;  // 64 stereo or 128 mono blocks of 576 frames
    static_assert(playBufferSize % (576 * 2 * 2) == 0 && playBufferSize % (576 * 2) == 0);

    explicit MpegPlayer(SoundDevice& device);
    ~MpegPlayer();
    MpegPlayer(const MpegPlayer&) = delete;
    MpegPlayer& operator=(const MpegPlayer&) = delete;

    // The program's version tag, kept in its data for version queries.
    static const char versionTag[];
    // File-requester tag lists: MPEG files (several may be chosen), and
    // programs.
    static const FileRequester::Tag tags[];
    static const FileRequester::Tag tags2[];

    // 0 started (also when the file could not be loaded: its message says
    // so and decodeMPEGLoop then returns -1), 1 when the device cannot be
    // had. A count above 1 plays name at once; otherwise the requester of
    // useprog comes first, and when it cannot be allocated or is cancelled
    // main2 says so and returns 0 without playing (decodeMPEGLoop then
    // returns -1).
    int main2(int count, const char* name);
    // The requester main2 shows (not owned; null: an SDL one of its own).
    void setFileRequester(FileRequester* requester) { fileRequester = requester; }
    // Loads name (not "-": there is no standard input to play from) and
    // decodes the first frame; the result of decodeMPEG, or -1 after a load
    // failure.
    int play(const char* name, const char* outname);
    int decodeMPEG();
    // 0 after a frame; -1 at the end of the stream, after a break or a
    // failed frame.
    int decodeMPEGLoop();
    // Appends one PCM block to the playback buffers, sending each full one.
    void printout(const int16_t* samples, int frames, int channels);
    void playExit();
    void main2Exit();
    int InitAHIDevice(unsigned long unit, unsigned long version);
    void CloseAHIDevice();
    // The progress line on the error stream (frame counter and time).
    void statusDisplay(const AUDIO_HEADER* header, int frame);
    void initialise_globals();
    static void initialise_decoder();
    static void die(const char*, ...) {}

    // Options.
    int A_SET_VOLUME = -1;
    int A_WRITE_TO_FILE = 1;
    int A_FORMAT_WAVE = 0;
    int A_SHOW_CNT = 0;
    int A_SHOW_TIME = 1;
    int A_AUDIO_PLAY = 0;
    int A_MSG_STDOUT = 0;
    int noout = 1;
    std::FILE* out_file = nullptr;
    // Requester variant: 0 MPEG files (tags), 2 none, any other a program
    // (tags2, whose choice fills fname and prog).
    int useprog = 0;
    int filespec = 0;  // a file name is present; set by main2
    std::string fname;
    std::string prog;
    FileRequester* smr = nullptr;  // the allocated requester, freed by main2Exit

    // Player state, readable by tests.
    MpegDecoder decoder;
    AUDIO_HEADER header;
    std::string infile;
    std::vector<uint8_t> inBuffer;  // the whole file
    std::vector<uint8_t> PlayBuffer[2];
    int Buffer = 0;
    uint32_t BufferFill = 0;  // bytes in PlayBuffer[Buffer]
    int BufferChannels = 0;   // channel count of the blocks in it
    int PlayCnt = 0;
    int PlayFreq = 0;
    uint32_t Signals = 0;
    SoundRequest* link = nullptr;
    SoundRequest AHIReqs[2];
    int16_t snd_eof = 0;
    int quit = 0;
    bool deviceOpen = false;
    // The stream ended by itself (not by a break or an early stop).
    bool ended = false;

private:
    // The requester step of a start without a file; false when it ends the
    // start (its message printed).
    bool chooseWithRequester();
    void resetBuffers();
    int decodeFrame();
    void sendBuffer();
    void endOfStream();

    SoundDevice& device;
    FileRequester* fileRequester = nullptr;
    std::unique_ptr<FileRequester> ownRequester;
};
