/*
 * Runs one MPEG audio file through MpegDecoder and out to a SoundDevice. main2 opens the device,
 * sizes both play buffers, resets state, may run a file requester, then play loads the whole file
 * and decodeMPEG reads the first header and frame; each decodeMPEGLoop call decodes one more
 * frame. Decoded PCM reaches printout through the sink set in the constructor, and printout packs
 * blocks into the buffer being filled. sendBuffer queues each full buffer linked to the previous
 * request and waits for that request before its buffer is reused. main2Exit drains or cuts off
 * both requests and closes the device, and playExit releases the file and the output.
 */
#include "MpegPlayer.h"

#include "MpegTables.h"
#include "PrintableName.h"
#include "SdlFileRequester.h"
#include "WholeFile.h"

#include <algorithm>
#include <climits>
#include <cstring>

// Kept in the executable even though no code reads it.
[[gnu::used]] const char MpegPlayer::versionTag[] = "$VER: TUVEK 1.0 (23.03.2008)";

const FileRequester::Tag MpegPlayer::tags[] = {
    {FileRequester::TagPatternGadget, 1, nullptr},
    {FileRequester::TagInitialPattern, 0, "#?.(mpg|mpeg|mp3|mp2)"},
    {FileRequester::TagMultiSelect, 1, nullptr},
    {FileRequester::TagDone, 0, nullptr},
};

const FileRequester::Tag MpegPlayer::tags2[] = {
    {FileRequester::TagPatternGadget, 1, nullptr},
    {FileRequester::TagInitialPattern, 0, "#?.(prg)"},
    {FileRequester::TagDone, 0, nullptr},
};

// Every PCM block the decoder produces goes straight to printout, so decoding a frame also feeds
// the device and may block on it.
MpegPlayer::MpegPlayer(SoundDevice& device) : device(device) {
    decoder.setPcmSink([this](const int16_t* samples, int frames, int channels) { printout(samples, frames, channels); });
}

// The device is only touched again while it is open; playExit always runs and frees the loaded
// file.
MpegPlayer::~MpegPlayer() {
    if (deviceOpen) main2Exit();
    playExit();
}

// The device comes first, so when it cannot be opened main2 returns 1 before allocating anything.
// The buffers must hold playBufferSize bytes before any decoding, because printout copies into
// them without resizing. filespec is always set here, so a count above 1 plays the name at once.
int MpegPlayer::main2(int count, const char* name) {
    decoder.output = 1;
    infile = name != nullptr ? name : "";
    filespec = 1;
    if (!InitAHIDevice(0, 4)) return 1;
    link = nullptr;
    for (std::vector<uint8_t>& buffer : PlayBuffer) buffer.assign(playBufferSize, 0);
    decoder.A_DUMP_BINARY = 0;
    decoder.A_QUIET = 0;
    decoder.A_DOWNMIX = 0;
    initialise_decoder();
    resetBuffers();
    if (!(count > 1 && filespec) && !chooseWithRequester()) {
        // Nothing is played: the loop ends at once.
        inBuffer.clear();
        decoder.setInput(nullptr, 0);
        snd_eof = 1;
        return 0;
    }
    play(infile.c_str(), nullptr);
    return 0;
}

// Clears every per-stream counter and flag, so a second main2 after main2Exit starts on buffer 0,
// empty, with no stop pending.
void MpegPlayer::resetBuffers() {
    PlayCnt = 0;
    Buffer = 0;
    BufferFill = 0;
    BufferChannels = 0;
    Signals = 0;
    snd_eof = 0;
    quit = 0;
    ended = false;
}

// An external requester wins; otherwise an SDL one is made on first need and kept in ownRequester
// for later starts. smr holds whichever was allocated, so main2Exit can free it. useprog 2 asks
// nothing and returns true.
bool MpegPlayer::chooseWithRequester() {
    FileRequester* requester = fileRequester;
    if (requester == nullptr) {
        if (!ownRequester) ownRequester = std::make_unique<SdlFileRequester>();
        requester = ownRequester.get();
    }
    if (!requester->allocate()) {
        std::puts("Could not allocate File-Requester!");
        return false;
    }
    smr = requester;
    if (useprog == 0) {
        if (!smr->request(tags)) {
            std::puts("File-Requester cancelled!");
            return false;
        }
    } else if (useprog != 2) {
        if (!smr->request(tags2)) {
            std::puts("Could not open File-Requester cancelled!");
            return false;
        }
        fname = smr->drawer;
        // The drawer gets a '/' unless it already ends in '/' or ':'. For example, "dir" and
        // "x.prg" give "dir/x.prg", while "Work:" gives "Work:x.prg".
        if (!fname.empty() && fname.back() != '/' && fname.back() != ':') fname += '/';
        fname += smr->file;
        prog = fname;
    }
    return true;
}

int MpegPlayer::play(const char* name, const char* outname) {
    inBuffer.clear();
    decoder.setInput(nullptr, 0);
    if (name == nullptr || std::strcmp(name, "-") == 0) {
        // The original read "-" as standard input but loaded nothing from it.
        std::puts("Cannot play '-': give the name of an MPEG file");
        snd_eof = 1;
        return -1;
    }
    const WholeFile::Status status = WholeFile::read(name, inBuffer);
    switch (status) {
    case WholeFile::Status::Read: break;
    case WholeFile::Status::Missing: std::printf("Unable to find '%s'\n", PrintableName::of(name).c_str()); break;
    case WholeFile::Status::Directory:
    case WholeFile::Status::NotRegular: std::puts("Bad file!"); break;
    case WholeFile::Status::CannotOpen: std::puts("Can't open file"); break;
    case WholeFile::Status::ShortRead: std::puts("Unable to read from file!"); break;
    }
    if (status != WholeFile::Status::Read) {
        inBuffer.clear();
        snd_eof = 1;  // nothing to decode: the loop ends at once
        return -1;
    }
    decoder.infile = name;
    // setInput takes an int length, so a file above INT_MAX bytes is fed only up to that length.
    decoder.setInput(inBuffer.data(), inBuffer.size() > INT_MAX ? INT_MAX : static_cast<int>(inBuffer.size()));
    // "-" writes to standard output and sets noout; any other name is opened for binary writing
    // and clears noout. A null outname, as main2 passes, leaves the output as it was.
    if (outname != nullptr) {
        if (std::strcmp(outname, "-") == 0) {
            out_file = stdout;
            noout = 1;
        } else {
            out_file = std::fopen(outname, "wb");
            if (out_file == nullptr) {
                std::puts("Could not write to file...");
                return -1;
            }
            noout = 0;
        }
    }
    return decodeMPEG();
}

void MpegPlayer::initialise_globals() { decoder.initialise_globals(); }

void MpegPlayer::initialise_decoder() { MpegDecoder::initialise_decoder(); }

int MpegPlayer::decodeFrame() {
    // A protection_bit of 0 means the frame carries a CRC, which getcrc reads before the audio
    // data. A layer field of 1 selects the layer III decoder, and any other value selects layer
    // II.
    if (header.protection_bit == 0) decoder.getcrc();
    const int result = header.layer == 1 ? decoder.layer3_frame(&header, 0) : decoder.layer2_frame(&header, 0);
    if (result != 0) {
        if (decoder.output) std::puts(" error. blip.");
        return -1;
    }
    return 0;
}

int MpegPlayer::decodeMPEG() {
    initialise_globals();
    const int code = decoder.gethdr(&header);
    if (code != MpegDecoder::headerOk) {
        if (decoder.output) std::puts("header error...");
        decoder.report_header_error(code);
        return -1;
    }
    // The rate is known before the first block reaches printout.
    PlayFreq = MpegTables::t_sampling_frequency[header.ID & 1][std::clamp(header.sampling_frequency, 0, 2)];
    return decodeFrame();
}

int MpegPlayer::decodeMPEGLoop() {
    // snd_eof is set by a failed load, an earlier header failure or a break, and ends decoding
    // without touching the device.
    if (snd_eof) return -1;
    const int code = decoder.gethdr(&header);
    if (code != MpegDecoder::headerOk) {
        decoder.report_header_error(code);
        snd_eof = 1;
        std::puts("error header");
        // A bad or missing header is taken as the stream's end, so what is left in the buffer
        // still plays.
        endOfStream();
        return -1;
    }
    return decodeFrame();
}

void MpegPlayer::printout(const int16_t* samples, int frames, int channels) {
    // n is the byte count of 16-bit samples: 1152 stereo frames give 1152 x 2 x 2 = 4608. A block
    // that is empty or could not fit even an empty buffer is dropped, as is anything after a stop.
    const uint32_t n = static_cast<uint32_t>(frames) * static_cast<uint32_t>(channels) * 2;
    if (n == 0 || n > playBufferSize || snd_eof) return;
    // One sample type per buffer, and never past its end: a stream that
    // changes its channel count sends what it has first.
    if (BufferFill > 0 && (channels != BufferChannels || BufferFill + n > playBufferSize)) sendBuffer();
    if (snd_eof) return;
    std::memcpy(PlayBuffer[Buffer].data() + BufferFill, samples, n);
    BufferFill += n;
    BufferChannels = channels;
    // playBufferSize is a multiple of both block sizes, so 576-frame blocks fill a buffer exactly
    // and the send happens here.
    if (BufferFill >= playBufferSize) sendBuffer();
}

// Sends the buffer being filled, linked to the request before it, then waits
// until that earlier request has finished so its buffer can be refilled.
void MpegPlayer::sendBuffer() {
    SoundRequest& request = AHIReqs[Buffer];
    request.data = PlayBuffer[Buffer].data();
    request.length = BufferFill;
    request.type = BufferChannels == 2 ? SoundRequest::Stereo16 : SoundRequest::Mono16;
    request.frequency = static_cast<uint32_t>(PlayFreq);
    request.volume = 0x10000;
    request.position = 0x8000;
    request.link = link;
    device.send(request);
    ++PlayCnt;
    // The first send has no earlier request and returns at once, so both buffers fill before the
    // first wait. Each later send waits for the previous request, whose buffer is the one filled
    // next once Buffer flips.
    if (link != nullptr) {
        Signals = device.waitSignals(SoundDevice::portSignal | SoundDevice::breakSignal);
        device.wait(*link);
    }
    link = &request;
    Buffer ^= 1;
    BufferFill = 0;
    // A break stops both the decoding and the end-of-stream flush.
    if (Signals & SoundDevice::breakSignal) {
        snd_eof = 1;
        quit = 1;
    }
}

// The stream ran out by itself: what is left in the buffer plays too.
void MpegPlayer::endOfStream() {
    // After a break nothing more is queued and ended stays false, so main2Exit cuts playback off.
    if (quit) return;
    if (BufferFill > 0) sendBuffer();
    if (!quit) ended = true;
}

void MpegPlayer::main2Exit() {
    snd_eof = 0;
    if (deviceOpen) {
        // Older request first; a natural end plays out, a stop cuts off.
        SoundRequest& older = AHIReqs[Buffer];
        SoundRequest& newer = AHIReqs[Buffer ^ 1];
        // PlayCnt counts sends. With one send only the newer slot was ever used, and with none
        // there is nothing to wait for. Unless the stream ended by itself, each pending request is
        // aborted before the wait.
        if (PlayCnt > 1) {
            if (!ended) device.abort(older);
            device.wait(older);
        }
        if (PlayCnt > 0) {
            if (!ended) device.abort(newer);
            device.wait(newer);
        }
    }
    // Swapping with an empty vector releases the memory, not just the contents; playExit frees the
    // file the same way and never closes stdout.
    for (std::vector<uint8_t>& buffer : PlayBuffer) std::vector<uint8_t>().swap(buffer);
    PlayCnt = 0;
    link = nullptr;
    CloseAHIDevice();
    if (smr != nullptr) smr->free();
    smr = nullptr;
}

void MpegPlayer::playExit() {
    std::vector<uint8_t>().swap(inBuffer);
    decoder.setInput(nullptr, 0);
    if (out_file != nullptr && out_file != stdout) std::fclose(out_file);
    out_file = nullptr;
}

// Both arguments are ignored. A device already open is closed first, and both requests are cleared
// so no link survives from an earlier run.
int MpegPlayer::InitAHIDevice(unsigned long, unsigned long) {
    if (deviceOpen) CloseAHIDevice();
    AHIReqs[0] = AHIReqs[1] = SoundRequest{};
    deviceOpen = device.open();
    return deviceOpen ? 1 : 0;
}

void MpegPlayer::CloseAHIDevice() {
    if (deviceOpen) device.close();
    deviceOpen = false;
}

void MpegPlayer::statusDisplay(const AUDIO_HEADER* h, int frame) {
    // Nothing is shown unless the decoder prints and one of the two options is on; the line
    // restarts at column 0 every 40 frames.
    if (!decoder.output || (!A_SHOW_CNT && !A_SHOW_TIME)) return;
    if (frame % 40 == 0) std::fputc('\r', stderr);
    if (A_SHOW_CNT && frame % 10 == 0) std::fprintf(stderr, "Frame { %d } ", frame);
    if (A_SHOW_TIME && frame % 40 == 0) {
        const int rate = MpegTables::t_sampling_frequency[h->ID & 1][std::clamp(h->sampling_frequency, 0, 2)];
        // Each frame counts as 1152 samples. Frame 400 at 44100 Hz gives 460800 / 44100 = 10 s,
        // shown as "0:10"; the product is formed in 64 bits so large frame counts do not overflow.
        const int t = static_cast<int>(static_cast<long long>(frame) * 1152 / rate);
        std::fprintf(stderr, "Time [%d:%02d]", t / 60, t % 60);
    }
    std::fflush(stderr);
}
