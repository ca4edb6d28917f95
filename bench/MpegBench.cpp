// Decode throughput of the MPEG audio decoder on a layer III and a layer II
// stream, in seconds of audio per second, without an output device; beside
// it the same files through mpg123 -t -q, run as a subprocess. The streams
// are made with lame and twolame when the program starts; without those
// tools the benchmark says so and runs nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "ExternalTool.h"
#include "MpegStreamDecode.h"
#include "ScratchDir.h"
#include "WavWriter.h"

namespace {

constexpr int rate = 44100;
constexpr double seconds = 10.0;

struct Stream {
    std::string path;
    std::vector<uint8_t> bytes;
};

Stream layer3, layer2;

std::vector<int16_t> music() {
    std::vector<int16_t> out;
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0.0, 800.0);
    for (int n = 0; n < static_cast<int>(rate * seconds); ++n) {
        const double t = static_cast<double>(n) / rate;
        const double chord = 4000.0 * (std::sin(2 * std::numbers::pi * 220.0 * t) + 0.5 * std::sin(2 * std::numbers::pi * 277.2 * t) +
                                       0.3 * std::sin(2 * std::numbers::pi * (330.0 + 200.0 * std::sin(t)) * t));
        const double beat = n % (rate / 2) < 400 ? 6000.0 * std::exp(-(n % (rate / 2)) / 80.0) : 0.0;
        out.push_back(static_cast<int16_t>(std::lround(std::clamp(chord + beat + noise(random), -32768.0, 32767.0))));
        out.push_back(static_cast<int16_t>(std::lround(std::clamp(0.7 * chord - beat + noise(random), -32768.0, 32767.0))));
    }
    return out;
}

bool load(Stream& stream, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    int c;
    while ((c = std::fgetc(file)) != EOF) stream.bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
    stream.path = path;
    return !stream.bytes.empty();
}

void decode(benchmark::State& state, const Stream& stream) {
    for (auto _ : state) {
        DecodedMpeg decoded = decodeMpegStream(stream.bytes.data(), stream.bytes.size());
        benchmark::DoNotOptimize(decoded.pcm.data());
    }
    state.counters["audio_s_per_s"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}

void reference(benchmark::State& state, const Stream& stream) {
    const std::string command = "mpg123 -t -q " + stream.path + " >/dev/null 2>&1";
    for (auto _ : state) {
        if (ExternalTool::run(command) != 0) {
            state.SkipWithError("mpg123 failed");
            return;
        }
    }
    state.counters["audio_s_per_s"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_DecodeLayer3(benchmark::State& state) { decode(state, layer3); }
void BM_DecodeLayer2(benchmark::State& state) { decode(state, layer2); }
void BM_Mpg123Layer3(benchmark::State& state) { reference(state, layer3); }
void BM_Mpg123Layer2(benchmark::State& state) { reference(state, layer2); }

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (ExternalTool::find("lame").empty() || ExternalTool::find("twolame").empty()) {
        std::printf("mpeg_bench: lame and twolame are needed to make the streams; skipped\n");
        return 0;
    }
    ScratchDir dir;
    if (!WavWriter::write16("music.wav", music(), 2, rate) ||
        ExternalTool::run("lame -t --quiet -b 192 -m j music.wav music.mp3 >/dev/null 2>&1") != 0 ||
        ExternalTool::run("twolame --quiet -b 192 -m j music.wav music.mp2 >/dev/null 2>&1") != 0 ||
        !load(layer3, dir.path() + "/music.mp3") || !load(layer2, dir.path() + "/music.mp2")) {
        std::printf("mpeg_bench: the streams could not be made; skipped\n");
        return 0;
    }
    benchmark::RegisterBenchmark("DecodeLayer3", BM_DecodeLayer3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DecodeLayer2", BM_DecodeLayer2)->Unit(benchmark::kMillisecond);
    if (!ExternalTool::find("mpg123").empty()) {
        benchmark::RegisterBenchmark("Mpg123Layer3", BM_Mpg123Layer3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("Mpg123Layer2", BM_Mpg123Layer2)->Unit(benchmark::kMillisecond)->UseRealTime();
    } else {
        std::printf("mpeg_bench: mpg123 not installed; no comparison\n");
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
