// MPEG audio decode time beside libmpg123, both in this process: each round
// decodes every stream once on each side, the side that goes first
// alternating, from memory into a preallocated 16-bit buffer, timed in
// processor time of this thread. The table gives per stream the median
// milliseconds of both sides, the ratio of those medians (mpg123 / ours,
// above 1 means ours is faster) and the lowest and highest per-round ratio.
// The streams are made with lame and twolame when the program starts;
// without those tools the benchmark says so and runs nothing.
//
//   mpeg_bench [rounds] [--dump DIR]   (default 9; DIR receives each
//   stream's PCM; a folder that cannot be written is refused at once)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "BenchArgs.h"
#include "ExternalTool.h"
#include "MpegDecoder.h"
#include "ScratchDir.h"
#include "WavWriter.h"

#ifdef PLAYER_HAVE_MPG123
#include <mpg123.h>
#endif

namespace {

constexpr double seconds = 10.0;

struct Stream {
    std::string name;
    int rate;
    int channels;
    std::string encode;   // command line; in.wav (rate, channels) to out.mp*
    std::vector<uint8_t> bytes;
    std::vector<int16_t> pcm;   // output buffer, sized from a first decode
    size_t samples = 0;         // samples of our output
};

// A chord with a moving partial, a beat and noise; the channels differ.
std::vector<int16_t> music(int rate, int channels) {
    std::vector<int16_t> out;
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0.0, 800.0);
    const double pi = std::numbers::pi;
    for (int n = 0; n < static_cast<int>(rate * seconds); ++n) {
        const double t = static_cast<double>(n) / rate;
        const double chord = 4000.0 * (std::sin(2 * pi * 220.0 * t) + 0.5 * std::sin(2 * pi * 277.2 * t) +
                                       0.3 * std::sin(2 * pi * (330.0 + 200.0 * std::sin(t)) * t));
        const double beat = n % (rate / 2) < 400 ? 6000.0 * std::exp(-(n % (rate / 2)) / 80.0) : 0.0;
        out.push_back(static_cast<int16_t>(std::lround(std::clamp(chord + beat + noise(random), -32768.0, 32767.0))));
        if (channels == 2)
            out.push_back(static_cast<int16_t>(std::lround(std::clamp(0.7 * chord - beat + noise(random), -32768.0, 32767.0))));
    }
    return out;
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    return !bytes.empty();
}

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The player's front-end loop, each block copied into the stream's buffer.
size_t decodeOurs(MpegDecoder& decoder, Stream& s) {
    size_t filled = 0;
    int16_t* out = s.pcm.data();
    const size_t capacity = s.pcm.size();
    decoder.setInput(s.bytes.data(), static_cast<int>(s.bytes.size()));
    decoder.initialise_globals();
    decoder.setPcmSink([&](const int16_t* samples, int frames, int nch) {
        const size_t n = std::min(static_cast<size_t>(frames * nch), capacity - filled);
        std::memcpy(out + filled, samples, n * sizeof *samples);
        filled += n;
    });
    for (;;) {
        AUDIO_HEADER header;
        if (decoder.gethdr(&header) != MpegDecoder::headerOk) break;
        if (header.protection_bit == 0) decoder.getcrc();
        if (header.layer == 2) decoder.layer2_frame(&header, 0);
        else decoder.layer3_frame(&header, 0);
    }
    return filled;
}

#ifdef PLAYER_HAVE_MPG123
// The whole stream fed at once, decoded to signed 16-bit at the stream's
// rate and channel count, without gapless trimming so both sides give the
// same samples.
size_t decodeMpg123(mpg123_handle* handle, Stream& s) {
    if (mpg123_open_feed(handle) != MPG123_OK) return 0;
    unsigned char* out = reinterpret_cast<unsigned char*>(s.pcm.data());
    const size_t capacity = s.pcm.size() * sizeof(int16_t);
    size_t filled = 0;
    size_t done = 0;
    int code = mpg123_decode(handle, s.bytes.data(), s.bytes.size(), out, capacity, &done);
    filled += done;
    while ((code == MPG123_OK || code == MPG123_NEW_FORMAT) && filled < capacity) {
        code = mpg123_decode(handle, nullptr, 0, out + filled, capacity - filled, &done);
        filled += done;
        if (code == MPG123_OK && done == 0) break;
    }
    mpg123_close(handle);
    return filled / sizeof(int16_t);
}

mpg123_handle* openMpg123(const Stream& s) {
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    if (handle == nullptr) return nullptr;
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    // Every rate at 16 bits and the stream's channel count: no resampling.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle, rates[i], s.channels == 2 ? MPG123_STEREO : MPG123_MONO, MPG123_ENC_SIGNED_16);
    return handle;
}
#endif

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    // [rounds] [--dump DIR]: DIR receives each stream's PCM as it decodes, so
    // two builds' outputs can be compared byte for byte.
    int rounds = 9;
    std::string dumpDir;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--dump") {
            if (i + 1 == argc) return usageError("mpeg_bench [rounds] [--dump DIR]");
            dumpDir = argv[++i];
        } else {
            rounds = countArgument("mpeg_bench", "rounds", argv[i]);
        }
    }
    // Found out now rather than after the streams are made.
    struct stat folder{};
    if (!dumpDir.empty() && (stat(dumpDir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode) ||
                             access(dumpDir.c_str(), W_OK) != 0)) {
        std::fprintf(stderr, "mpeg_bench: cannot write into the folder %s\n", dumpDir.c_str());
        return 1;
    }
    if (ExternalTool::find("lame").empty() || ExternalTool::find("twolame").empty()) {
        std::printf("mpeg_bench: lame and twolame are needed to make the streams; skipped\n");
        return 0;
    }
#ifdef PLAYER_HAVE_MPG123
    mpg123_init();
#else
    std::printf("mpeg_bench: built without libmpg123 (libmpg123-dev); our decoder alone\n");
#endif
    // Layer III and II, MPEG-1 and MPEG-2, mono and stereo, 32 to 320 kbit/s.
    std::vector<Stream> streams = {
        {"III 320 stereo 44.1k", 44100, 2, "lame -t --quiet --resample 44.1 -b 320 -m s in.wav out.mp3", {}, {}},
        {"III 192 joint 44.1k", 44100, 2, "lame -t --quiet --resample 44.1 -b 192 -m j in.wav out.mp3", {}, {}},
        {"III 128 joint 44.1k", 44100, 2, "lame -t --quiet --resample 44.1 -b 128 -m j in.wav out.mp3", {}, {}},
        {"III 64 mono 48k", 48000, 1, "lame -t --quiet --resample 48 -b 64 -m m in.wav out.mp3", {}, {}},
        {"III 32 mono 32k", 32000, 1, "lame -t --quiet --resample 32 -b 32 -m m in.wav out.mp3", {}, {}},
        {"III 160 joint 24k (2)", 24000, 2, "lame -t --quiet --resample 24 -b 160 -m j in.wav out.mp3", {}, {}},
        {"III 64 joint 22.05k (2)", 22050, 2, "lame -t --quiet --resample 22.05 -b 64 -m j in.wav out.mp3", {}, {}},
        {"III 32 mono 16k (2)", 16000, 1, "lame -t --quiet --resample 16 -b 32 -m m in.wav out.mp3", {}, {}},
        {"II 320 stereo 48k", 48000, 2, "twolame --quiet -b 320 -m s in.wav out.mp2", {}, {}},
        {"II 192 joint 44.1k", 44100, 2, "twolame --quiet -b 192 -m j in.wav out.mp2", {}, {}},
        {"II 128 joint 44.1k", 44100, 2, "twolame --quiet -b 128 -m j in.wav out.mp2", {}, {}},
        {"II 64 mono 48k", 48000, 1, "twolame --quiet -b 64 -m m in.wav out.mp2", {}, {}},
        {"II 32 mono 44.1k", 44100, 1, "twolame --quiet -b 32 -m m in.wav out.mp2", {}, {}},
        {"II 160 joint 24k (2)", 24000, 2, "twolame --quiet -b 160 -m j in.wav out.mp2", {}, {}},
        {"II 64 joint 22.05k (2)", 22050, 2, "twolame --quiet -b 64 -m j in.wav out.mp2", {}, {}},
        {"II 32 mono 16k (2)", 16000, 1, "twolame --quiet -b 32 -m m in.wav out.mp2", {}, {}},
    };
    {
        ScratchDir dir;
        for (Stream& s : streams) {
            const std::string out = s.encode.substr(s.encode.size() - 7);
            std::remove(out.c_str());
            if (!WavWriter::write16("in.wav", music(s.rate, s.channels), s.channels, s.rate) ||
                ExternalTool::run(s.encode + " >/dev/null 2>&1") != 0 || !readFile(dir.path() + "/" + out, s.bytes)) {
                std::printf("mpeg_bench: the stream %s could not be made; skipped\n", s.name.c_str());
                return 0;
            }
        }
    }

    auto decoder = std::make_unique<MpegDecoder>();
    for (Stream& s : streams) {
        // Room for our output and a few frames more for the other side.
        s.pcm.assign(static_cast<size_t>(s.rate * seconds * s.channels) + 8 * 1152 * 2 + 1152 * 4, 0);
        s.samples = decodeOurs(*decoder, s);
        if (!dumpDir.empty()) {
            const std::string path = dumpDir + "/" + std::to_string(&s - streams.data()) + ".pcm";
            FILE* file = std::fopen(path.c_str(), "wb");
            bool written = file != nullptr && std::fwrite(s.pcm.data(), sizeof(int16_t), s.samples, file) == s.samples;
            if (file != nullptr) written = std::fclose(file) == 0 && written;
            if (!written) {
                std::fprintf(stderr, "mpeg_bench: %s could not be written\n", path.c_str());
                return 1;
            }
        }
    }

    std::printf("%d rounds of %.0f s streams, processor time, median ms per decode; ratio = mpg123 / ours "
                "(above 1: ours faster), spread = lowest..highest per-round ratio\n\n",
                rounds, seconds);
    std::printf("%-24s %9s %9s %7s  %s\n", "stream", "ours", "mpg123", "ratio", "spread");
    for (Stream& s : streams) {
        std::vector<double> ours, theirs, ratios;
#ifdef PLAYER_HAVE_MPG123
        mpg123_handle* handle = openMpg123(s);
        // One untimed decode warms the caches and checks the sample count.
        const size_t theirSamples = handle != nullptr ? decodeMpg123(handle, s) : 0;
#endif
        for (int r = 0; r < rounds; ++r) {
            double a = 0.0, b = 0.0;
            for (int side = 0; side < 2; ++side) {
                const bool oursNow = (side == 0) == (r % 2 == 0);
                const double t0 = threadSeconds();
                if (oursNow) {
                    decodeOurs(*decoder, s);
                    a = threadSeconds() - t0;
                } else {
#ifdef PLAYER_HAVE_MPG123
                    if (handle != nullptr) decodeMpg123(handle, s);
                    b = threadSeconds() - t0;
#endif
                }
            }
            ours.push_back(a * 1e3);
            theirs.push_back(b * 1e3);
            if (a > 0.0 && b > 0.0) ratios.push_back(b / a);
        }
        const double o = median(ours);
        const double t = median(theirs);
        if (ratios.empty()) {
            std::printf("%-24s %9.2f %9s %7s  %s\n", s.name.c_str(), o, "-", "-", "-");
        } else {
            const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
            std::printf("%-24s %9.2f %9.2f %7.2f  %.2f..%.2f\n", s.name.c_str(), o, t, t / o, *lo, *hi);
        }
#ifdef PLAYER_HAVE_MPG123
        if (handle != nullptr && theirSamples != s.samples)
            std::printf("  (sample counts differ: ours %zu, mpg123 %zu)\n", s.samples, theirSamples);
        mpg123_delete(handle);
#endif
    }
    return 0;
}
