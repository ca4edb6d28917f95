#pragma once
// HVL and AHX tracker-module replayer: synthesised waves (no samples) played
// by up to 16 voices. hvl_InitReplayer fills the shared waveform and pan
// tables once; hvl_LoadTune builds a tune from a file; hvl_DecodeFrame
// advances it by one fiftieth of a second and mixes that into interleaved
// 16-bit stereo.
//
// Fixed-point units: voice positions and deltas are 16.16 sample steps
// through a 640-sample voice buffer; periods are ticks of the 3546895 Hz
// colour clock per sample; envelope volumes are 8.8 (0..64 << 8).
//
// Not thread-safe: one tune is driven by one thread; the tables are written
// only by hvl_InitReplayer, before any tune plays.

#include <cstdint>
#include <vector>

constexpr int hvlVoiceBufferSize = 0x280;     // samples per voice buffer (640)
constexpr int hvlWaveSetSize = 6520;          // one filter set of `waves`
constexpr int hvlWavesSize = 63 * hvlWaveSetSize;
constexpr int hvlUnfiltered = 31 * hvlWaveSetSize;   // filter position 32
constexpr int hvlHighPasses = 32 * hvlWaveSetSize;   // filter positions 33..63
constexpr int hvlTriangles = 0, hvlSawtooths = 252, hvlSquares = 504, hvlNoise = 4600;
static_assert(hvlUnfiltered == 202120 && hvlHighPasses == 208640 && hvlWavesSize == 410760);
static_assert(hvlNoise + 1920 == hvlWaveSetSize);

extern int8_t waves[hvlWavesSize];
extern uint32_t panning_left[256];
extern uint32_t panning_right[256];
extern const uint16_t period_tab[61];
extern const int16_t vib_tab[64];

// Instrument envelope: frame counts and volumes (0..255 as stored). A voice's
// copy holds the frames left and, in the volume fields, 8.8 deltas per frame.
struct hvl_envelope {
    int32_t aFrames, aVolume;
    int32_t dFrames, dVolume;
    int32_t sFrames;
    int32_t rFrames, rVolume;
};

struct hvl_plsentry {
    uint8_t note;      // 0..63
    uint8_t waveform;  // 0 keep, 1 triangle, 2 sawtooth, 3 square, 4 noise
    int16_t fixed;
    int8_t fx[2];
    int8_t fxParam[2];
};

struct hvl_plist {
    int16_t speed = 0;
    int16_t length = 0;
    hvl_plsentry* entries = nullptr;
};

struct hvl_instrument {
    char name[128];
    uint8_t volume;
    uint8_t waveLength;  // 0..5: a wave of 4 << n samples
    uint8_t filterLowerLimit, filterUpperLimit, filterSpeed;
    uint8_t squareLowerLimit, squareUpperLimit, squareSpeed;
    uint8_t vibratoDelay, vibratoSpeed, vibratoDepth;
    uint8_t hardCutRelease, hardCutReleaseFrames;
    hvl_envelope envelope;
    hvl_plist playList;
};

struct hvl_step {
    uint8_t note;        // 0 none, 1..60
    uint8_t instrument;  // 0 none
    uint8_t fx, fxParam;
    uint8_t fxb, fxbParam;
};

struct hvl_position {
    uint8_t track[16];
    int8_t transpose[16];
};

struct hvl_voice {
    int16_t Track, NextTrack, Transpose, NextTranspose;
    int16_t TrackOn, TrackMasterVolume;
    int16_t VoiceNum;
    // Periods.
    int16_t TrackPeriod, InstrPeriod, FixedNote;
    int16_t AudioPeriod, VoicePeriod, PlantPeriod;
    // Volume.
    int16_t NoteVolume, SubVolume, VolumeSlideUp, VolumeSlideDown;
    int32_t ADSRVolume;  // 8.8
    hvl_envelope ADSR;   // frame counters, and per-frame deltas in the volume fields
    int16_t AudioVolume, VoiceVolume;
    // Slides and vibrato.
    int16_t PeriodSlideOn, PeriodSlideSpeed, PeriodSlidePeriod, PeriodSlideLimit, PeriodSlideWithLimit;
    int16_t PeriodPerfSlideOn, PeriodPerfSlideSpeed, PeriodPerfSlidePeriod;
    int16_t VibratoDelay, VibratoSpeed, VibratoCurrent, VibratoDepth, VibratoPeriod;
    // Square modulation.
    int16_t SquareOn, SquareInit, SquareWait, SquareLowerLimit, SquareUpperLimit, SquarePos, SquareSign;
    int16_t SquareSlidingIn, SquareReverse, IgnoreSquare, PlantSquare;
    int8_t SquareTempBuffer[0x80 + 1];
    // Filter modulation.
    int16_t FilterOn, FilterInit, FilterWait, FilterSpeed, FilterUpperLimit, FilterLowerLimit, FilterPos,
        FilterSign, FilterSlidingIn, IgnoreFilter;
    // Play list.
    int16_t PerfCurrent, PerfSpeed, PerfWait;
    hvl_plist* PerfList;
    hvl_instrument* Instrument;
    // Waveform.
    int16_t Waveform, WaveLength, NewWaveform;
    const int8_t* AudioSource;
    uint32_t WNRandom;
    const int8_t* MixSource;
    int8_t VoiceBuffer[hvlVoiceBufferSize + 1];  // one guard byte
    // Note delay and cut.
    int16_t NoteDelayOn, NoteDelayWait, NoteCutOn, NoteCutWait;
    int16_t HardCut, HardCutRelease, HardCutReleaseF;
    // Pan.
    int16_t Pan, SetPan;
    uint32_t PanMultLeft, PanMultRight;
    // Ring modulation.
    const int8_t* RingAudioSource;
    int16_t RingBasePeriod, RingAudioPeriod, RingFixedPeriod, RingPlantPeriod, RingNewWaveform, RingWaveform;
    const int8_t* RingMixSource;
    int8_t RingVoiceBuffer[hvlVoiceBufferSize + 1];
    // Mixer state.
    uint32_t Delta, SamplePos, RingDelta, RingSamplePos;
};

struct hvl_tune {
    char Name[128];
    uint32_t SongNum;
    uint32_t Frequency;
    double FreqF;
    // Offsets into `waves` of waveforms 0 (triangle), 1 (sawtooth) and 3
    // (noise); waveform 2 is each voice's own square buffer.
    int32_t WaveformTab[4];
    uint16_t Restart, PositionNr;
    uint8_t SpeedMultiplier, TrackLength, TrackNr, InstrumentNr, SubsongNr;
    uint16_t PosJump;
    uint32_t PlayingTime;
    int16_t Tempo;
    int16_t PosNr, StepWaitFrames;
    int16_t NoteNr, PosJumpNote;
    uint8_t GetNewPosition, PatternBreak, SongEndReached;
    uint8_t Channels;
    std::vector<hvl_position> Positions;
    std::vector<uint16_t> Subsongs;
    std::vector<hvl_instrument> Instruments;  // count + 1; number 0 stays empty
    std::vector<hvl_plsentry> PlayListEntries;
    hvl_step Tracks[256][64];
    hvl_voice Voices[16];
    int32_t defstereo, defpanleft, defpanright, mixgain;
};

// Waveform and pan tables (once per run; later calls do nothing).
void hvl_InitReplayer();
void hvl_GenPanningTables();
void hvl_GenSawtooth(int8_t* buffer, uint32_t length);
void hvl_GenTriangle(int8_t* buffer, uint32_t length);
void hvl_GenSquare(int8_t* buffer);
void hvl_GenWhiteNoise(int8_t* buffer, uint32_t length);
void hvl_GenFilterWaves();

// Loading. Failures print one line and give null.
hvl_tune* hvl_LoadTune(const char* name, uint32_t frequency, uint32_t defaultStereo);
hvl_tune* hvl_load_ahx(const uint8_t* buffer, uint32_t length, uint32_t defaultStereo, uint32_t frequency);
hvl_tune* hvl_load_hvl(const uint8_t* buffer, uint32_t length, uint32_t frequency);
// Builds a tune from bytes already in memory (either format).
hvl_tune* hvl_ParseTune(const uint8_t* buffer, uint32_t length, uint32_t frequency, uint32_t defaultStereo);
void hvl_FreeTune(hvl_tune* tune);

// Replayer. hvl_InitSubsong: 0 when nr is above the subsong count, else 1.
int hvl_InitSubsong(hvl_tune* tune, uint32_t nr);
void hvl_reset_some_stuff(hvl_tune* tune);
void hvl_play_irq(hvl_tune* tune);
void hvl_process_step(hvl_tune* tune, hvl_voice* voice);
void hvl_process_frame(hvl_tune* tune, hvl_voice* voice);
void hvl_set_audio(hvl_voice* voice, double frequency);
void hvl_plist_command_parse(hvl_tune* tune, hvl_voice* voice, int32_t fx, int32_t fxParam);
void hvl_process_stepfx_1(hvl_tune* tune, hvl_voice* voice, int32_t fx, int32_t fxParam);
void hvl_process_stepfx_2(hvl_tune* tune, hvl_voice* voice, int32_t fx, int32_t fxParam, int32_t* note);
void hvl_process_stepfx_3(hvl_tune* tune, hvl_voice* voice, int32_t fx, int32_t fxParam);

// Mixing: one frame (output frequency / 50 / speed multiplier samples, the
// replayer stepped speed-multiplier times) of 16-bit samples written at left
// and right, each pair `step` bytes apart; a mix beyond the 16-bit range
// saturates at its limits. At 48000 Hz with left = buffer,
// right = buffer + 2 and step 4: 3840 bytes of interleaved stereo.
void hvl_DecodeFrame(hvl_tune* tune, int8_t* left, int8_t* right, int32_t step);
void hvl_mixchunk(hvl_tune* tune, uint32_t samples, int8_t* left, int8_t* right, int32_t step);
// The mixer's plain twin: one sample at a time with bounds checks (tests).
void hvl_mixchunk_reference(hvl_tune* tune, uint32_t samples, int8_t* left, int8_t* right, int32_t step);
