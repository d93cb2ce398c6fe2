// The mixer's arithmetic. Runs on the audio thread inside the caller's lock, so it
// allocates nothing and never blocks.
#include "host/mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double beepAmplitude = 0.3 * 32767.0;  // audible without drowning the music
// The unit of gain, 255 × 128 = 32640: a volume step then divides evenly over the ramp's frames. A
// full-scale sample times full gain is 32768 × 32640, about 1.07 billion, which still fits in an
// int32_t.
constexpr int32_t rampScale = 255 * static_cast<int32_t>(volumeRampFrames);

int16_t Saturate(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767));
}

// The gain now, in 1/rampScale of full: a straight line from where the ramp began to the
// volume's, and at rest exactly the volume's, so that a frame is scaled as volume / 255,
// truncated.
int32_t RampedGain(const Mixer& mixer) {
    // Halfway through a fade from 255 to 0, rampFrom is 32640, goal 0 and rampFrame 64, which
    // gives 16320, half of full gain.
    const int32_t goal = VolumeGain(mixer.volume) * static_cast<int32_t>(volumeRampFrames);
    return mixer.rampFrom + (goal - mixer.rampFrom) * static_cast<int32_t>(mixer.rampFrame) /
                                static_cast<int32_t>(volumeRampFrames);
}

void Apply(Mixer& mixer, const MixerChange& change) {
    if (change.kind == MixerChange::Jump) {
        MixerJump(mixer, static_cast<uint32_t>(change.value));
        return;
    }
    if (change.kind == MixerChange::Beep) {
        mixer.beepFrequency = static_cast<uint32_t>(change.value);
        mixer.beepFrame = 0;
        mixer.beepFramesLeft = change.frames;
        return;
    }
    // An idle channel ignores a volume change, whereas a beep, taken above, needs no sample.
    if (!mixer.sample) return;
    // Must come before volume and rampFrame are overwritten, since RampedGain reads both. A change
    // in mid-ramp thus goes on from the gain reached, without a step.
    mixer.rampFrom = RampedGain(mixer);
    mixer.volume = change.value;
    mixer.rampFrame = 0;
}

void TakeEarliest(Mixer& mixer) {
    // Needs changeCount above zero. The change is applied by reference in its slot, so the shift
    // that overwrites that slot has to follow.
    Apply(mixer, mixer.changes[0]);
    std::move(mixer.changes.begin() + 1, mixer.changes.begin() + mixer.changeCount, mixer.changes.begin());
    --mixer.changeCount;
}

}  // namespace

int32_t VolumeGain(int32_t volume) { return std::clamp<int32_t>(volume, 0, 255); }

void MixerPlay(Mixer& mixer, const SoundSample* sample) {
    if (!sample) return;
    mixer.sample = sample;
    mixer.position = 0;
    mixer.paused = false;
    mixer.fadeFramesLeft = 0;
    mixer.volume = 255;
    mixer.rampFrom = rampScale;
    mixer.rampFrame = volumeRampFrames;
}

void MixerSetPosition(Mixer& mixer, uint32_t frame) {
    // A position past the end is held at Frames(), where MixerFill reads nothing and lets the
    // channel fall idle.
    if (mixer.sample) mixer.position = std::min(frame, mixer.sample->Frames());
}

void MixerJump(Mixer& mixer, uint32_t frame) {
    if (!mixer.sample) return;
    // Saved before MixerSetPosition overwrites it. A jump during a crossfade starts the fade
    // afresh from the newer place, and the older one is dropped.
    mixer.fadingFrom = mixer.position;
    mixer.fadeFramesLeft = jumpFadeFrames;
    MixerSetPosition(mixer, frame);
}

void MixerRewind(Mixer& mixer, uint32_t frames) {
    if (!mixer.sample) return;
    // The min keeps the unsigned position from wrapping: 300 frames taken back from position 100
    // leave 0. The output count is not moved.
    mixer.position -= std::min(frames, mixer.position);
    mixer.fadeFramesLeft = 0;  // the crossfade, if any, was in what is taken back
}

void MixerSetVolume(Mixer& mixer, int32_t volume) {
    if (!mixer.sample) return;
    mixer.volume = volume;
    mixer.rampFrom = VolumeGain(volume) * static_cast<int32_t>(volumeRampFrames);
    mixer.rampFrame = volumeRampFrames;
}

void MixerSetPaused(Mixer& mixer, bool paused) {
    if (mixer.sample) mixer.paused = paused;
}

void MixerBeep(Mixer& mixer, uint32_t frequency, uint32_t durationMs) {
    // Applied at once, past the waiting list, so it replaces a beep still sounding.
    Apply(mixer, BeepChange(mixer.output, frequency, durationMs));
}

MixerChange VolumeChange(uint64_t at, int32_t volume) {
    return {MixerChange::Volume, at, volume, 0};
}

MixerChange BeepChange(uint64_t at, uint32_t frequency, uint32_t durationMs) {
    // Multiplied in 64 bits, as 32 would overflow for beeps beyond about 97 seconds; 100 ms gives
    // 4410 frames.
    return {MixerChange::Beep, at, static_cast<int32_t>(frequency),
            static_cast<uint32_t>(uint64_t{durationMs} * mixRate / 1000)};
}

MixerChange JumpChange(uint64_t at, uint32_t frame) {
    return {MixerChange::Jump, at, static_cast<int32_t>(frame), 0};
}

void MixerSchedule(Mixer& mixer, const MixerChange& change) {
    // A full list gives up its earliest change, applied ahead of its frame, so that the shift
    // below has a free slot.
    if (mixer.changeCount == mixerChangeCapacity) TakeEarliest(mixer);
    // After those of the same frame: two changes for one frame take effect in turn.
    const auto end = mixer.changes.begin() + mixer.changeCount;
    const auto place = std::upper_bound(mixer.changes.begin(), end, change.at,
                                         [](uint64_t at, const MixerChange& c) { return at < c.at; });
    std::move_backward(place, end, end + 1);
    *place = change;
    ++mixer.changeCount;
}

void MixerFill(Mixer& mixer, int16_t* out, uint32_t frames) {
    for (uint32_t i = 0; i < frames; ++i, ++mixer.output) {
        while (mixer.changeCount > 0 && mixer.changes[0].at <= mixer.output) TakeEarliest(mixer);
        const SoundSample* sample = mixer.sample;
        int32_t left = 0;
        int32_t right = 0;
        // A jump to the sample's end (the music stopped) still fades the old place out.
        if (sample && !mixer.paused && (mixer.position < sample->Frames() || mixer.fadeFramesLeft > 0)) {
            if (mixer.position < sample->Frames()) {
                left = sample->pcm[2 * mixer.position];
                right = sample->pcm[2 * mixer.position + 1];
                ++mixer.position;
            }
            if (mixer.fadeFramesLeft > 0) {
                // Linear: the old place's share falls from 1 to 0 across the fade.
                const int32_t old = static_cast<int32_t>(mixer.fadeFramesLeft);
                const int32_t fresh = static_cast<int32_t>(jumpFadeFrames) - old;
                const bool more = mixer.fadingFrom < sample->Frames();
                const int32_t oldLeft = more ? sample->pcm[2 * mixer.fadingFrom] : 0;
                const int32_t oldRight = more ? sample->pcm[2 * mixer.fadingFrom + 1] : 0;
                left = (left * fresh + oldLeft * old) / static_cast<int32_t>(jumpFadeFrames);
                right = (right * fresh + oldRight * old) / static_cast<int32_t>(jumpFadeFrames);
                ++mixer.fadingFrom;
                --mixer.fadeFramesLeft;
            }
            const int32_t gain = RampedGain(mixer);
            left = left * gain / rampScale;
            right = right * gain / rampScale;
        }
        if (mixer.rampFrame < volumeRampFrames) ++mixer.rampFrame;
        if (mixer.beepFramesLeft > 0) {
            const double phase = 2.0 * std::numbers::pi * mixer.beepFrequency * mixer.beepFrame / mixRate;
            const auto tone = static_cast<int32_t>(std::lround(beepAmplitude * std::sin(phase)));
            left += tone;
            right += tone;
            ++mixer.beepFrame;
            --mixer.beepFramesLeft;
        }
        out[2 * i] = Saturate(left);
        out[2 * i + 1] = Saturate(right);
        // The track plays once: at its end the channel falls idle.
        if (sample && mixer.position >= sample->Frames() && mixer.fadeFramesLeft == 0) {
            mixer.sample = nullptr;
        }
    }
}
