// The replayer: one frame at a time, rows at the tempo, per-voice effects
// every frame.
#include "hvl_replay.h"

#include <algorithm>
#include <cstring>

// Read through periodAt, which clamps the index to 0..60. Entry 0 holds 0, and the periods fall
// from 3424 to 113 as the index rises.
const uint16_t period_tab[61] = {
    0,    3424, 3232, 3048, 2880, 2712, 2560, 2416, 2280, 2152, 2032, 1920, 1812, 1712, 1616, 1524,
    1440, 1356, 1280, 1208, 1140, 1076, 1016, 960,  906,  856,  808,  762,  720,  678,  640,  604,
    570,  538,  508,  480,  453,  428,  404,  381,  360,  339,  320,  302,  285,  269,  254,  240,
    226,  214,  202,  190,  180,  170,  160,  151,  143,  135,  127,  120,  113};

// 255 x sin(2 pi i / 64), truncated.
const int16_t vib_tab[64] = {
    0,    24,   49,   74,   97,   120,  141,  161,  180,  197,  212,  224,  235,  244,  250,  253,
    255,  253,  250,  244,  235,  224,  212,  197,  180,  161,  141,  120,  97,   74,   49,   24,
    0,    -24,  -49,  -74,  -97,  -120, -141, -161, -180, -197, -212, -224, -235, -244, -250, -253,
    -255, -253, -250, -244, -235, -224, -212, -197, -180, -161, -141, -120, -97,  -74,  -49,  -24};

namespace {

// Each entry is where one wave length starts within a waveform's block. Each is the previous entry
// plus the length of the wave before it: 0, 4, 4 + 8, 12 + 16, and so on.
constexpr int lengthOffsets[6] = {0, 4, 12, 28, 60, 124};
// The largest and smallest periods of period_tab; every final period is clamped between them.
constexpr int32_t minPeriod = 113, maxPeriod = 3424;
// The voice buffer length in 16.16 fixed point, the largest step deltaFor returns.
constexpr uint32_t bufferSpan = static_cast<uint32_t>(hvlVoiceBufferSize) << 16;  // 0x2800000

int32_t periodAt(int32_t index) {
    return period_tab[std::clamp(index, 0, 60)];
}

// Filter positions pick one of 63 wave sets: 1..63.
int32_t filterSet(int32_t position) {
    return std::clamp(position, 1, 63);
}

int32_t bcd(int32_t value) {
    // Reads a byte as two decimal digits: 0x25 gives 2 x 10 + 5 = 25.
    return (value >> 4) * 10 + (value & 15);
}

void setPan(hvl_voice* voice, int32_t pan) {
    // Only the low 8 bits count, and the multipliers are looked up again so PanMultLeft and
    // PanMultRight always match Pan.
    voice->Pan = static_cast<int16_t>(pan & 255);
    voice->SetPan = voice->Pan;
    voice->PanMultLeft = panning_left[voice->Pan];
    voice->PanMultRight = panning_right[voice->Pan];
}

// 8.8 per-frame envelope step; a phase of no frames is skipped anyway.
int32_t envelopeDelta(int32_t distance, int32_t frames) {
    // Attack to volume 64 over 10 frames gives 64 x 256 / 10 = 1638 per frame. Each phase ends by
    // snapping to its exact level, so the remainder is not carried on.
    return frames != 0 ? distance / frames : 0;
}

uint32_t deltaFor(int32_t period, double frequency) {
    // Returns the 16.16 step through the voice buffer per output sample, always between 1 and
    // bufferSpan. A zero or negative period or rate gives 1; a step past the span first loses one
    // span and is then capped at it.
    if (period <= 0 || frequency <= 0.0) return 1;
    double delta = (232449441792.0 / period) / frequency;  // 3546895 << 16
    uint32_t value = delta >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(delta);
    if (value > bufferSpan) value -= bufferSpan;
    if (value > bufferSpan) value = bufferSpan;
    return value == 0 ? 1 : value;
}

void startInstrument(hvl_voice* voice, hvl_instrument* ins) {
    // Sets everything an instrument gives a voice at a new step: the envelope becomes per-frame
    // deltas, playlist, vibrato and modulation restart, and all slides stop.
    voice->Instrument = ins;
    voice->PerfList = &ins->playList;
    const hvl_envelope& env = ins->envelope;
    voice->ADSRVolume = 0;
    voice->ADSR.aFrames = env.aFrames;
    voice->ADSR.aVolume = envelopeDelta(env.aVolume * 256, env.aFrames);
    voice->ADSR.dFrames = env.dFrames;
    voice->ADSR.dVolume = envelopeDelta((env.dVolume - env.aVolume) * 256, env.dFrames);
    voice->ADSR.sFrames = env.sFrames;
    voice->ADSR.rFrames = env.rFrames;
    voice->ADSR.rVolume = envelopeDelta((env.rVolume - env.dVolume) * 256, env.rFrames);
    voice->WaveLength = ins->waveLength;
    voice->NoteVolume = ins->volume;
    voice->VibratoCurrent = 0;
    voice->VibratoDelay = ins->vibratoDelay;
    voice->VibratoDepth = ins->vibratoDepth;
    voice->VibratoSpeed = ins->vibratoSpeed;
    voice->VibratoPeriod = 0;
    voice->HardCutRelease = ins->hardCutRelease;
    voice->HardCut = ins->hardCutReleaseFrames;
    // Square limits are stored at the wave length's scale: with WaveLength 3 the shift is 2, so
    // 0x20 becomes 8. The min and max keep lower <= upper even when the instrument gives the
    // limits reversed.
    int shift = 5 - voice->WaveLength;
    int16_t lower = static_cast<int16_t>(ins->squareLowerLimit >> shift);
    int16_t upper = static_cast<int16_t>(ins->squareUpperLimit >> shift);
    voice->SquareLowerLimit = std::min(lower, upper);
    voice->SquareUpperLimit = std::max(lower, upper);
    voice->SquareOn = voice->SquareWait = voice->SquareSlidingIn = voice->IgnoreSquare = 0;
    voice->IgnoreFilter = 0;
    voice->FilterSpeed = ins->filterSpeed;
    voice->FilterLowerLimit = std::min<int16_t>(ins->filterLowerLimit, ins->filterUpperLimit);
    voice->FilterUpperLimit = std::max<int16_t>(ins->filterLowerLimit, ins->filterUpperLimit);
    // FilterPos 32 is the filter set that pickWaveform reads with no set offset.
    voice->FilterPos = 32;
    voice->FilterOn = voice->FilterWait = voice->FilterSlidingIn = 0;
    voice->PerfCurrent = 0;
    voice->PerfWait = 0;
    voice->PerfSpeed = ins->playList.speed;
    voice->SubVolume = 64;
    voice->PeriodSlideSpeed = voice->PeriodSlidePeriod = voice->PeriodSlideLimit = 0;
    voice->RingAudioSource = nullptr;
    voice->RingMixSource = nullptr;
    voice->RingNewWaveform = 0;
}

// Next row's instrument for the hard cut: row + 1, or row 0 of the next track.
int nextInstrument(const hvl_tune* ht, const hvl_voice* voice) {
    // On a track's last row, the lookup goes to row 0 of the track this channel plays at the next
    // position.
    if (ht->NoteNr + 1 < ht->TrackLength) return ht->Tracks[voice->Track][ht->NoteNr + 1].instrument;
    return ht->Tracks[voice->NextTrack][0].instrument;
}

// One limit-and-sign step of square or filter modulation.
void modulationStep(int16_t& pos, int16_t lower, int16_t upper, int16_t& sign, int16_t& slidingIn) {
    // At a limit the direction reverses. The one exception is the first limit reached after
    // sliding in from outside the range, which only clears slidingIn. Each call moves pos by
    // exactly one.
    if (pos == lower || pos == upper) {
        if (slidingIn)
            slidingIn = 0;
        else
            sign = static_cast<int16_t>(-sign);
    }
    pos = static_cast<int16_t>(pos + sign);
}

void firstPass(int16_t& init, int16_t pos, int16_t lower, int16_t upper, int16_t& sign, int16_t& slidingIn) {
    // Runs once after modulation is switched on. A start below the lower limit or above the upper
    // one slides toward the range instead of bouncing off the first limit it meets.
    if (!init) return;
    init = 0;
    if (pos <= lower) {
        slidingIn = 1;
        sign = 1;
    } else if (pos >= upper) {
        slidingIn = 1;
        sign = -1;
    }
}

void fillSquare(hvl_voice* voice) {
    int wl = voice->WaveLength;
    // SquarePos is scaled up to 0..64 and mirrored above 32, so 40 reads square 24 with
    // SquareReverse set.
    int32_t x = voice->SquarePos << (5 - wl);
    if (x > 32) {
        x = 64 - x;
        voice->SquareReverse = 1;
    }
    // Square x of the filter set; offsets are checked on every read.
    int32_t pos = (filterSet(voice->FilterPos) - 1) * hvlWaveSetSize + hvlSquares + (x - 1) * 128;
    // Reads 4 << wl samples at a stride of 32 >> wl, so WaveLength 2 takes 16 samples, one every 8
    // bytes.
    int32_t step = 32 >> wl;
    for (int i = 0; i < (4 << wl); ++i) {
        if (pos >= hvlUnfiltered + hvlNoise) pos = hvlUnfiltered + 248;
        if (pos < 0) pos = hvlUnfiltered + hvlNoise - 1;
        voice->SquareTempBuffer[i] = waves[pos];
        pos += step;
    }
    voice->NewWaveform = 1;
    voice->PlantSquare = 0;
}

void pickWaveform(hvl_tune* ht, hvl_voice* voice) {
    // Waveform 2 is the square built by fillSquare. The others start at the tune's WaveformTab
    // entry, moved by whole wave sets for the filter position, and waveforms 0 and 1 also by the
    // wave length's offset.
    if (voice->Waveform == 2) {
        voice->AudioSource = voice->SquareTempBuffer;
        return;
    }
    int32_t source = ht->WaveformTab[voice->Waveform] + (filterSet(voice->FilterPos) - 32) * hvlWaveSetSize;
    if (voice->Waveform < 2) source += lengthOffsets[voice->WaveLength];
    if (voice->Waveform == 3) {
        // Noise starts at a pseudo-random even offset and advances the voice's generator, so the
        // next frame reads elsewhere.
        source += static_cast<int32_t>(voice->WNRandom & 0x4FE);
        uint32_t seed = voice->WNRandom + 2239384u;
        seed = static_cast<uint32_t>(static_cast<int32_t>(seed) >> 8) | (seed << 24);
        seed = ((seed + 782323u) ^ 75u) - 6735u;
        voice->WNRandom = seed;
    }
    voice->AudioSource = waves + source;
}

void copyWave(int8_t* buffer, const int8_t* source, int waveform, int waveLength) {
    // Noise fills the whole buffer from its source; other waveforms repeat one cycle of 4 <<
    // waveLength bytes to fill it. The extra last byte copies the first, so a read one past the
    // end sees the start of the wave.
    if (waveform == 3) {
        std::memcpy(buffer, source, hvlVoiceBufferSize);
    } else {
        int length = 4 << waveLength;
        for (int i = 0; i < hvlVoiceBufferSize; i += length) std::memcpy(buffer + i, source, static_cast<size_t>(length));
    }
    buffer[hvlVoiceBufferSize] = buffer[0];
}

}  // namespace

void hvl_reset_some_stuff(hvl_tune* ht) {
    // Clears all 16 voices but carries each one's pan over, so pans set just before survive.
    for (int i = 0; i < 16; ++i) {
        hvl_voice& voice = ht->Voices[i];
        int16_t pan = voice.Pan;
        std::memset(&voice, 0, sizeof voice);
        setPan(&voice, pan);
        voice.VoiceNum = static_cast<int16_t>(i);
        voice.TrackOn = 1;
        voice.TrackMasterVolume = 64;
        voice.WNRandom = 0x280;
        voice.MixSource = voice.VoiceBuffer;
    }
}

int hvl_InitSubsong(hvl_tune* ht, uint32_t nr) {
    // Subsong 0 starts at position 0 and subsong n at Subsongs[n - 1]; a start outside the
    // position list falls back to 0. A number above SubsongNr returns 0 and changes nothing.
    if (nr > ht->SubsongNr) return 0;
    ht->SongNum = nr;
    uint32_t first = nr == 0 ? 0 : ht->Subsongs[nr - 1];
    ht->PosNr = static_cast<int16_t>(first < ht->PositionNr ? first : 0);
    ht->PosJump = 0;
    ht->PatternBreak = 0;
    ht->NoteNr = 0;
    ht->PosJumpNote = 0;
    ht->Tempo = 6;
    ht->StepWaitFrames = 0;
    ht->GetNewPosition = 1;
    ht->SongEndReached = 0;
    ht->PlayingTime = 0;
    for (int c = 0; c < 16; ++c) {
        // Channels 0, 3, 4, 7 ... sit left, 1, 2, 5, 6 ... right.
        bool left = (c & 3) == 0 || (c & 3) == 3;
        setPan(&ht->Voices[c], left ? ht->defpanleft : ht->defpanright);
    }
    // This has to come after the pans are set, because it clears the voices and keeps only their
    // pans.
    hvl_reset_some_stuff(ht);
    return 1;
}

void hvl_process_stepfx_1(hvl_tune* ht, hvl_voice* voice, int32_t fx, int32_t param) {
    // Effects that must act before the instrument and note are taken: position jumps, volume
    // slides, pan, note cut and delay, and tempo.
    switch (fx) {
    case 0x0:
        // Effect 0 supplies the hundreds of a B jump when it comes before B in the same row. For
        // example, 0 with 1 followed by B with 0x23 jumps to 1 x 100 + 23 = 123.
        if ((param & 15) >= 1 && (param & 15) <= 9) ht->PosJump = static_cast<uint16_t>(param & 15);
        break;
    case 0x5:
    case 0xA:
        voice->VolumeSlideUp = static_cast<int16_t>(param >> 4);
        voice->VolumeSlideDown = static_cast<int16_t>(param & 15);
        break;
    case 0x7:
        // The parameter read as a signed byte, -128..127, becomes pan 0..255.
        setPan(voice, static_cast<int8_t>(param) + 128);
        break;
    case 0xB:
        ht->PosJump = static_cast<uint16_t>(ht->PosJump * 100 + bcd(param));
        ht->PatternBreak = 1;
        // A jump back before the current position counts as the song's end.
        if ((ht->PosJump & 0xFF) < ht->PosNr) ht->SongEndReached = 1;
        break;
    case 0xD:
        ht->PosJump = static_cast<uint16_t>(ht->PosNr + 1);
        ht->PosJumpNote = static_cast<int16_t>(bcd(param));
        // A row past the track's end makes the next position start at row 0 instead.
        if (ht->PosJumpNote >= ht->TrackLength) ht->PosJumpNote = 0;
        ht->PatternBreak = 1;
        break;
    case 0xE: {
        int32_t x = param & 15;
        switch (param >> 4) {
        case 0xC:
            // A cut or delay needs x below Tempo to fall inside the row. An x of 0 sets the wait
            // but leaves the effect off.
            if (x < ht->Tempo) {
                voice->NoteCutWait = static_cast<int16_t>(x);
                if (x != 0) {
                    voice->NoteCutOn = 1;
                    voice->HardCutRelease = 0;
                }
            }
            break;
        case 0xD:
            // hvl_process_frame replays the delayed row through hvl_process_step, which reaches
            // this effect again. Because the flag is on by then, that second pass clears it
            // instead of delaying again.
            if (voice->NoteDelayOn) {
                voice->NoteDelayOn = 0;
            } else if (x < ht->Tempo) {
                voice->NoteDelayWait = static_cast<int16_t>(x);
                if (x != 0) voice->NoteDelayOn = 1;
            }
            break;
        }
        break;
    }
    case 0xF:
        ht->Tempo = static_cast<int16_t>(param);
        // Tempo 0 also stops rows from advancing in hvl_play_irq.
        if (param == 0) ht->SongEndReached = 1;
        break;
    }
}

void hvl_process_stepfx_2(hvl_tune*, hvl_voice* voice, int32_t fx, int32_t param, int32_t* note) {
    switch (fx) {
    case 0x9:
        // IgnoreSquare makes the playlist's next square-position command skip once, so this
        // position holds.
        voice->SquarePos = static_cast<int16_t>(param >> (5 - voice->WaveLength));
        voice->PlantSquare = 1;
        voice->IgnoreSquare = 1;
        break;
    case 0x3:
    case 0x5:
        // Effect 5, and effect 3 with parameter 0, keep the previous speed.
        if (fx == 0x3 && param != 0) voice->PeriodSlideSpeed = static_cast<int16_t>(param);
        // The slide limit is the period distance from the playing note to the new one. The note
        // itself is consumed either way, so the slide carries the pitch there instead of starting
        // it.
        if (*note) {
            int32_t target = periodAt(*note);
            int32_t from = periodAt(voice->TrackPeriod);
            if (from - target + voice->PeriodSlidePeriod != 0)
                voice->PeriodSlideLimit = static_cast<int16_t>(target - from);
        }
        voice->PeriodSlideOn = 1;
        voice->PeriodSlideWithLimit = 1;
        *note = 0;
        break;
    }
}

void hvl_process_stepfx_3(hvl_tune* ht, hvl_voice* voice, int32_t fx, int32_t param) {
    switch (fx) {
    case 0x1:
        // The period falls for 1 and rises for 2, with no limit; a higher period plays lower.
        voice->PeriodSlideSpeed = static_cast<int16_t>(-param);
        voice->PeriodSlideOn = 1;
        voice->PeriodSlideWithLimit = 0;
        break;
    case 0x2:
        voice->PeriodSlideSpeed = static_cast<int16_t>(param);
        voice->PeriodSlideOn = 1;
        voice->PeriodSlideWithLimit = 0;
        break;
    case 0xC:
        // Three ranges: 0..0x40 sets the note volume, 0x50..0x90 the master volume of every
        // channel, and 0xA0..0xE0 this channel's master volume. Other values do nothing.
        if (param <= 0x40) {
            voice->NoteVolume = static_cast<int16_t>(param);
        } else if (param >= 0x50 && param <= 0x90) {
            for (int i = 0; i < ht->Channels; ++i) ht->Voices[i].TrackMasterVolume = static_cast<int16_t>(param - 0x50);
        } else if (param >= 0xA0 && param <= 0xE0) {
            voice->TrackMasterVolume = static_cast<int16_t>(param - 0xA0);
        }
        break;
    case 0xE: {
        int32_t x = param & 15;
        switch (param >> 4) {
        case 0x1:
            // Fine slides move the period by x once, right away.
            voice->PeriodSlidePeriod = static_cast<int16_t>(voice->PeriodSlidePeriod - x);
            voice->PlantPeriod = 1;
            break;
        case 0x2:
            voice->PeriodSlidePeriod = static_cast<int16_t>(voice->PeriodSlidePeriod + x);
            voice->PlantPeriod = 1;
            break;
        case 0x4:
            voice->VibratoDepth = static_cast<int16_t>(x);
            break;
        case 0xA:
            // Fine volume changes stay within 0..64.
            voice->NoteVolume = static_cast<int16_t>(std::min(voice->NoteVolume + x, 64));
            break;
        case 0xB:
            voice->NoteVolume = static_cast<int16_t>(std::max(voice->NoteVolume - x, 0));
            break;
        }
        break;
    }
    }
}

// The order matters. Jumps and delays act before the instrument resets the voice, and the slide
// flag is cleared so only this row's 3 or 5 keeps a slide. The second group may consume the note
// before it is planted, and the last group overrides what the instrument set.
void hvl_process_step(hvl_tune* ht, hvl_voice* voice) {
    if (!voice->TrackOn) return;
    voice->VolumeSlideUp = voice->VolumeSlideDown = 0;
    // The row index is masked to 0..63.
    const hvl_step& step = ht->Tracks[voice->Track][ht->NoteNr & 63];
    int32_t note = step.note;
    hvl_process_stepfx_1(ht, voice, step.fx, step.fxParam);
    hvl_process_stepfx_1(ht, voice, step.fxb, step.fxbParam);
    // An instrument number past the count names no instrument.
    if (step.instrument != 0 && step.instrument <= ht->InstrumentNr)
        startInstrument(voice, &ht->Instruments[step.instrument]);
    voice->PeriodSlideOn = 0;
    hvl_process_stepfx_2(ht, voice, step.fx, step.fxParam, &note);
    hvl_process_stepfx_2(ht, voice, step.fxb, step.fxbParam, &note);
    if (note) {
        voice->TrackPeriod = static_cast<int16_t>(note);
        voice->PlantPeriod = 1;
    }
    hvl_process_stepfx_3(ht, voice, step.fx, step.fxParam);
    hvl_process_stepfx_3(ht, voice, step.fxb, step.fxbParam);
}

void hvl_plist_command_parse(hvl_tune*, hvl_voice* voice, int32_t fx, int32_t param) {
    param &= 255;
    switch (fx) {
    case 0x0:
        if (param != 0) {
            // Filter position 0 leaves the filter as it is.
            voice->FilterPos = static_cast<int16_t>(param);
            voice->NewWaveform = 1;
        }
        break;
    case 0x1:
        voice->PeriodPerfSlideSpeed = static_cast<int16_t>(param);
        voice->PeriodPerfSlideOn = 1;
        break;
    case 0x2:
        // hvl_process_frame subtracts the speed every frame, so command 1 lowers the period and 2
        // raises it.
        voice->PeriodPerfSlideSpeed = static_cast<int16_t>(-param);
        voice->PeriodPerfSlideOn = 1;
        break;
    case 0x3:
        if (voice->IgnoreSquare)
            voice->IgnoreSquare = 0;
        else
            voice->SquarePos = static_cast<int16_t>(param >> (5 - voice->WaveLength));
        break;
    case 0x4:
        if (param == 0) {
            // Toggles modulation, and parameter 0 toggles only the square. A low nibble of F runs
            // square modulation downward and any other nonzero low nibble upward; the high nibble
            // does the same for the filter.
            voice->SquareOn ^= 1;
            voice->SquareInit = voice->SquareOn;
        } else {
            if (param & 0x0F) {
                voice->SquareOn ^= 1;
                voice->SquareInit = voice->SquareOn;
                voice->SquareSign = (param & 0x0F) == 0x0F ? -1 : 1;
            }
            if (param & 0xF0) {
                voice->FilterOn ^= 1;
                voice->FilterInit = voice->FilterOn;
                voice->FilterSign = (param & 0xF0) == 0xF0 ? -1 : 1;
            }
        }
        break;
    case 0x5:
        voice->PerfCurrent = static_cast<int16_t>(param);
        break;
    case 0x7:
    case 0x8:
        // Ring modulation: 1..60 is a fixed period index, and 129..188 an index relative to the
        // note (parameter minus 128). Anything else switches it off.
        if (param >= 1 && param <= 60) {
            voice->RingBasePeriod = static_cast<int16_t>(param);
            voice->RingFixedPeriod = 1;
        } else if (param >= 129 && param <= 188) {
            voice->RingBasePeriod = static_cast<int16_t>(param - 128);
            voice->RingFixedPeriod = 0;
        } else {
            voice->RingBasePeriod = 0;
            voice->RingFixedPeriod = 0;
            voice->RingNewWaveform = 0;
            voice->RingAudioSource = nullptr;
            voice->RingMixSource = nullptr;
            break;
        }
        // Command 7 picks ring waveform 0 and command 8 waveform 1.
        voice->RingWaveform = static_cast<int16_t>(fx - 7);
        voice->RingNewWaveform = 1;
        voice->RingPlantPeriod = 1;
        break;
    case 0xC:
        if (param <= 0x40) {
            voice->NoteVolume = static_cast<int16_t>(param);
        } else if (param >= 0x50 && param <= 0x90) {
            // Unlike the step effect, 0x50..0x90 here sets this voice's sub-volume.
            voice->SubVolume = static_cast<int16_t>(param - 0x50);
        } else if (param >= 0xA0 && param <= 0xE0) {
            voice->TrackMasterVolume = static_cast<int16_t>(param - 0xA0);
        }
        break;
    case 0xF:
        // Sets the playlist speed and restarts the current wait with it.
        voice->PerfSpeed = voice->PerfWait = static_cast<int16_t>(param);
        break;
    }
}

// Per-frame effects of one voice, in the order the steps build on each other.
void hvl_process_frame(hvl_tune* ht, hvl_voice* voice) {
    if (!voice->TrackOn) return;

    // When a delay runs out, the whole row is processed now, which also clears the delay.
    if (voice->NoteDelayOn) {
        if (voice->NoteDelayWait <= 0)
            hvl_process_step(ht, voice);
        else
            voice->NoteDelayWait--;
    }

    // When the next row brings an instrument, the note is cut HardCut frames before the row ends:
    // Tempo 6 and HardCut 2 give a wait of 4 and a release of 2 frames. On a later frame, with the
    // cut already pending, HardCut is cleared so the cut is set up only once.
    if (voice->HardCut && nextInstrument(ht, voice)) {
        if (!voice->NoteCutOn) {
            int32_t wait = std::max(ht->Tempo - voice->HardCut, 0);
            voice->NoteCutOn = 1;
            voice->NoteCutWait = static_cast<int16_t>(wait);
            voice->HardCutReleaseF = static_cast<int16_t>(ht->Tempo - wait);
        } else {
            voice->HardCut = 0;
        }
    }

    if (voice->NoteCutOn) {
        if (voice->NoteCutWait <= 0) {
            voice->NoteCutOn = 0;
            // A hard-cut release goes straight to the release phase, from the current volume to
            // the release level over HardCutReleaseF frames; otherwise the note is silenced.
            if (voice->HardCutRelease && voice->Instrument != nullptr) {
                voice->ADSR.aFrames = voice->ADSR.dFrames = voice->ADSR.sFrames = 0;
                voice->ADSR.rFrames = voice->HardCutReleaseF;
                voice->ADSR.rVolume = envelopeDelta(voice->Instrument->envelope.rVolume * 256 - voice->ADSRVolume,
                                                    voice->HardCutReleaseF);
            } else {
                voice->NoteVolume = 0;
            }
        } else {
            voice->NoteCutWait--;
        }
    }

    if (voice->Instrument != nullptr) {
        const hvl_envelope& env = voice->Instrument->envelope;
        // The phases run in order, and each ends by snapping to its exact level so division
        // remainders are dropped. Attack to 64 over 3 frames adds 5461 per frame up to 16383, then
        // sets 16384.
        if (voice->ADSR.aFrames) {
            voice->ADSRVolume += voice->ADSR.aVolume;
            if (--voice->ADSR.aFrames <= 0) voice->ADSRVolume = env.aVolume << 8;
        } else if (voice->ADSR.dFrames) {
            voice->ADSRVolume += voice->ADSR.dVolume;
            if (--voice->ADSR.dFrames <= 0) voice->ADSRVolume = env.dVolume << 8;
        } else if (voice->ADSR.sFrames) {
            voice->ADSR.sFrames--;
        } else if (voice->ADSR.rFrames) {
            voice->ADSRVolume += voice->ADSR.rVolume;
            if (--voice->ADSR.rFrames <= 0) voice->ADSRVolume = env.rVolume << 8;
        }
    }

    // Volume slides from the row apply on every frame of it, clamped to 0..64.
    voice->NoteVolume = static_cast<int16_t>(
        std::clamp(voice->NoteVolume + voice->VolumeSlideUp - voice->VolumeSlideDown, 0, 64));

    if (voice->PeriodSlideOn) {
        if (voice->PeriodSlideWithLimit) {
            // With a limit, the slide moves at most the speed's size toward it. A distance of -20
            // at speed 8 moves -8, -8, -4 and then stops.
            int32_t distance = voice->PeriodSlideLimit - voice->PeriodSlidePeriod;
            if (distance != 0) {
                int32_t speed = std::abs(static_cast<int32_t>(voice->PeriodSlideSpeed));
                int32_t moved = distance > 0 ? std::min(speed, distance) : std::max(-speed, distance);
                voice->PeriodSlidePeriod = static_cast<int16_t>(voice->PeriodSlidePeriod + moved);
                voice->PlantPeriod = 1;
            }
        } else {
            voice->PeriodSlidePeriod = static_cast<int16_t>(voice->PeriodSlidePeriod + voice->PeriodSlideSpeed);
            voice->PlantPeriod = 1;
        }
    }

    if (voice->VibratoDepth) {
        if (voice->VibratoDelay <= 0) {
            // Depth 4 at the table's peak of 255 gives 255 x 4 >> 7 = 7 period units. The phase
            // advances by the speed, modulo 64.
            voice->VibratoPeriod = static_cast<int16_t>((vib_tab[voice->VibratoCurrent & 63] * voice->VibratoDepth) >> 7);
            voice->PlantPeriod = 1;
            voice->VibratoCurrent = static_cast<int16_t>((voice->VibratoCurrent + voice->VibratoSpeed) & 63);
        } else {
            voice->VibratoDelay--;
        }
    }

    if (voice->PerfList != nullptr) {
        if (voice->PerfCurrent >= 0 && voice->PerfCurrent < voice->PerfList->length) {
            // The next entry comes after PerfSpeed frames. A waveform field of 0 also keeps the
            // current waveform.
            if (--voice->PerfWait <= 0) {
                const hvl_plsentry& entry = voice->PerfList->entries[voice->PerfCurrent++];
                voice->PerfWait = voice->PerfSpeed;
                // Waveform numbers past noise name no waveform: keep the current one.
                if (entry.waveform >= 1 && entry.waveform <= 4) {
                    voice->Waveform = static_cast<int16_t>(entry.waveform - 1);
                    voice->NewWaveform = 1;
                    voice->PeriodPerfSlideSpeed = voice->PeriodPerfSlidePeriod = 0;
                }
                voice->PeriodPerfSlideOn = 0;
                hvl_plist_command_parse(ht, voice, entry.fx[0] & 15, entry.fxParam[0]);
                hvl_plist_command_parse(ht, voice, entry.fx[1] & 15, entry.fxParam[1]);
                if (entry.note) {
                    voice->InstrPeriod = entry.note;
                    voice->PlantPeriod = 1;
                    voice->FixedNote = entry.fixed;
                }
            }
        } else {
            // Past the playlist's end, the wait runs down and then the playlist slide stops.
            if (voice->PerfWait)
                voice->PerfWait--;
            else
                voice->PeriodPerfSlideSpeed = 0;
        }
    }

    if (voice->PeriodPerfSlideOn) {
        // The playlist slide accumulates apart from the track slide and is added to both periods
        // below.
        voice->PeriodPerfSlidePeriod = static_cast<int16_t>(voice->PeriodPerfSlidePeriod - voice->PeriodPerfSlideSpeed);
        if (voice->PeriodPerfSlidePeriod) voice->PlantPeriod = 1;
    }

    // Square modulation runs only on the square waveform, one step every squareSpeed frames.
    if (voice->Waveform == 2 && voice->SquareOn && --voice->SquareWait <= 0) {
        firstPass(voice->SquareInit, voice->SquarePos, voice->SquareLowerLimit, voice->SquareUpperLimit,
                  voice->SquareSign, voice->SquareSlidingIn);
        modulationStep(voice->SquarePos, voice->SquareLowerLimit, voice->SquareUpperLimit, voice->SquareSign,
                       voice->SquareSlidingIn);
        voice->PlantSquare = 1;
        voice->SquareWait = voice->Instrument != nullptr ? voice->Instrument->squareSpeed : 0;
    }

    if (voice->FilterOn && --voice->FilterWait <= 0) {
        firstPass(voice->FilterInit, voice->FilterPos, voice->FilterLowerLimit, voice->FilterUpperLimit,
                  voice->FilterSign, voice->FilterSlidingIn);
        // Filter speeds below 3 take several steps per tick (speed 0 takes 5, speed 2 takes 3).
        // Higher speeds take one step every speed - 3 frames, so speed 5 steps every 2 frames.
        int steps = voice->FilterSpeed < 3 ? 5 - voice->FilterSpeed : 1;
        for (int i = 0; i < steps; ++i)
            modulationStep(voice->FilterPos, voice->FilterLowerLimit, voice->FilterUpperLimit, voice->FilterSign,
                           voice->FilterSlidingIn);
        voice->NewWaveform = 1;
        voice->FilterWait = static_cast<int16_t>(std::max(voice->FilterSpeed - 3, 1));
    }

    // The square wave is rebuilt every frame, so filter and square position changes show at once.
    if (voice->Waveform == 2 || voice->PlantSquare) fillSquare(voice);
    // Noise picks a new source every frame.
    if (voice->Waveform == 3) voice->NewWaveform = 1;
    if (voice->NewWaveform) pickWaveform(ht, voice);

    if (voice->RingNewWaveform) {
        // Ring waveforms above 1 use waveform 1.
        int ring = std::min<int>(voice->RingWaveform, 1);
        voice->RingAudioSource = waves + ht->WaveformTab[ring] + lengthOffsets[voice->WaveLength];
    }
    if (voice->RingAudioSource != nullptr) {
        int32_t index = voice->RingBasePeriod;
        // A fixed ring period ignores the note, the transpose and the track slide.
        if (!voice->RingFixedPeriod) index += voice->TrackPeriod - 1 + voice->Transpose;
        int32_t period = periodAt(index);
        if (!voice->RingFixedPeriod) period += voice->PeriodSlidePeriod;
        period += voice->PeriodPerfSlidePeriod + voice->VibratoPeriod;
        voice->RingAudioPeriod = static_cast<int16_t>(std::clamp(period, minPeriod, maxPeriod));
    }

    int32_t index = voice->InstrPeriod;
    // The index adds the playlist note to the track note and transpose, minus 1, unless the
    // playlist note is fixed. periodAt clamps the index, and the final period is clamped to
    // 113..3424.
    if (!voice->FixedNote) index += voice->TrackPeriod - 1 + voice->Transpose;
    int32_t period = periodAt(index);
    if (!voice->FixedNote) period += voice->PeriodSlidePeriod;
    period += voice->PeriodPerfSlidePeriod + voice->VibratoPeriod;
    voice->AudioPeriod = static_cast<int16_t>(std::clamp(period, minPeriod, maxPeriod));

    // Four factors of 0..64, each product shifted back by 6: note 64, envelope 32, sub-volume 64
    // and master 64 give 32.
    voice->AudioVolume = static_cast<int16_t>(
        (((((voice->NoteVolume * (voice->ADSRVolume >> 8)) >> 6) * voice->SubVolume) >> 6) * voice->TrackMasterVolume) >> 6);
}

void hvl_set_audio(hvl_voice* voice, double frequency) {
    // A muted track outputs silence but keeps its state.
    if (!voice->TrackOn) {
        voice->VoiceVolume = 0;
        return;
    }
    voice->VoiceVolume = voice->AudioVolume;
    // The step is recomputed only when some effect planted a new period.
    if (voice->PlantPeriod) {
        voice->PlantPeriod = 0;
        voice->VoicePeriod = voice->AudioPeriod;
        voice->Delta = deltaFor(voice->AudioPeriod, frequency);
    }
    // New wave data are copied into the voice's own buffer, which becomes MixSource.
    if (voice->NewWaveform && voice->AudioSource != nullptr) {
        copyWave(voice->VoiceBuffer, voice->AudioSource, voice->Waveform, voice->WaveLength);
        voice->MixSource = voice->VoiceBuffer;
        voice->NewWaveform = 0;
    }
    if (voice->RingAudioSource == nullptr) return;
    // The ring period follows the slides every frame.
    voice->RingPlantPeriod = 0;
    voice->RingDelta = deltaFor(voice->RingAudioPeriod, frequency);
    if (voice->RingNewWaveform) {
        copyWave(voice->RingVoiceBuffer, voice->RingAudioSource, 0, voice->WaveLength);
        voice->RingMixSource = voice->RingVoiceBuffer;
        voice->RingNewWaveform = 0;
    }
}

void hvl_play_irq(hvl_tune* ht) {
    // A row starts once the frame counter has run out.
    if (ht->StepWaitFrames <= 0) {
        if (ht->GetNewPosition) {
            // The next position wraps to 0; its tracks are kept for nextInstrument.
            int32_t next = ht->PosNr + 1 < ht->PositionNr ? ht->PosNr + 1 : 0;
            for (int i = 0; i < ht->Channels; ++i) {
                hvl_voice& voice = ht->Voices[i];
                voice.Track = ht->Positions[ht->PosNr].track[i];
                voice.Transpose = ht->Positions[ht->PosNr].transpose[i];
                voice.NextTrack = ht->Positions[next].track[i];
                voice.NextTranspose = ht->Positions[next].transpose[i];
            }
            ht->GetNewPosition = 0;
        }
        for (int i = 0; i < ht->Channels; ++i) hvl_process_step(ht, &ht->Voices[i]);
        // The row then lasts Tempo frames.
        ht->StepWaitFrames = ht->Tempo;
    }

    for (int i = 0; i < ht->Channels; ++i) hvl_process_frame(ht, &ht->Voices[i]);

    ht->PlayingTime++;
    // With Tempo 0 the row never advances.
    if (ht->Tempo > 0 && --ht->StepWaitFrames <= 0) {
        if (!ht->PatternBreak) {
            ht->NoteNr++;
            if (ht->NoteNr >= ht->TrackLength) {
                ht->PosJump = static_cast<uint16_t>(ht->PosNr + 1);
                ht->PosJumpNote = 0;
                ht->PatternBreak = 1;
            }
        }
        if (ht->PatternBreak) {
            ht->PatternBreak = 0;
            // A pending jump or break takes effect after the row's last frame, taking the position
            // and row from PosJump and PosJumpNote.
            ht->PosNr = static_cast<int16_t>(ht->PosJump);
            ht->NoteNr = ht->PosJumpNote;
            // A jump at or past the end ends the song.
            if (ht->PosJump >= ht->PositionNr) {
                ht->SongEndReached = 1;
                // Playback continues from the Restart position.
                ht->PosNr = static_cast<int16_t>(ht->Restart);
            }
            ht->PosJump = 0;
            ht->PosJumpNote = 0;
            ht->GetNewPosition = 1;
        }
    }

    // Output values are set last, after every per-frame change, at the tune's output rate.
    for (int i = 0; i < ht->Channels; ++i) hvl_set_audio(&ht->Voices[i], ht->FreqF);
}
