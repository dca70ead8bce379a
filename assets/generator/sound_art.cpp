// The game's sound effects, synthesized from noise bursts, plucks, bells and filtered
// saw tones, normalised and encoded as MP3.
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "assets.h"

namespace art {

namespace {

// Samples per second, used both to synthesize and to encode. Times in seconds become sample counts
// by multiplying with it, and filter frequencies must stay below half of it, 22050 Hz.
constexpr int kRate = 44100;
using Wave = std::vector<double>;

// secs must not be negative, as the product is cast to an unsigned size. One second gives 44100
// zero samples.
Wave silence(double secs) {
    return Wave(static_cast<size_t>(secs * kRate), 0.0);
}

// Adds `src` into `dst` starting at `at` seconds, scaled by gain.
void mixIn(Wave& dst, const Wave& src, double at, double gain = 1.0) {
    // dst grows when the part runs past its end, so the length given to silence() is a minimum.
    // src itself is left unchanged.
    size_t o = static_cast<size_t>(at * kRate);
    if (dst.size() < o + src.size()) dst.resize(o + src.size(), 0.0);
    // The last 15 ms fade out, so a part that is cut short does not click.
    size_t fade = std::min(src.size() / 4, static_cast<size_t>(kRate * 0.015));
    for (size_t i = 0; i < src.size(); ++i) {
        size_t left = src.size() - i;
        // The factor falls from 1 to 1/fade at the last sample. Sources under 4 samples get fade
        // 0; the comparison is then never true, so nothing is divided by zero.
        double f = left < fade ? static_cast<double>(left) / fade : 1.0;
        dst[o + i] += src[i] * gain * f;
    }
}

// A straight rise from 0 to 1 during attack, then an exponential fall. decay is a time constant,
// not a length: that many seconds after the peak the level is about 0.37.
double env(double t, double attack, double decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Biquad band-pass (constant peak gain), centre frequency may change per sample.
struct BandPass {
    // x1, x2 and y1, y2 hold the last two inputs and outputs, so samples must arrive in order and
    // each sound needs its own instance. A larger q gives a narrower band.
    double q, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    explicit BandPass(double quality) : q(quality) {}
    double step(double x, double f) {
        double w = 2 * M_PI * f / kRate, alpha = std::sin(w) / (2 * q), cw = std::cos(w);
        double b0 = alpha, b2 = -alpha, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        // Dividing by a0 normalises the coefficients. The b1 term is zero for this filter and
        // therefore absent.
        double y = (b0 * x + b2 * x2 - a1 * y1 - a2 * y2) / a0;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

struct LowPass {
    double y = 0;
    double step(double x, double f) {
        // a is the share of the remaining distance covered per sample: about 0.23 at 1800 Hz. It
        // stays between 0 and 1, so the output cannot overshoot the input.
        double a = 1 - std::exp(-2 * M_PI * f / kRate);
        return y += a * (x - y);
    }
};

// Filtered noise burst with a sweeping centre frequency.
Wave noiseBurst(double secs, double f0, double f1, double q, double attack, double decay,
                uint64_t seed) {
    Wave w = silence(secs);
    Rng rng(seed);
    BandPass bp(q);
    for (size_t i = 0; i < w.size(); ++i) {
        double t = static_cast<double>(i) / kRate, k = t / secs;
        // The sweep is geometric, giving equal musical intervals in equal times: from 400 to 3200
        // Hz the halfway point is 1131 Hz, not 1800. Both frequencies must be above zero.
        double f = f0 * std::pow(f1 / f0, k);
        w[i] = bp.step(rng.range(-1, 1), f) * env(t, attack, decay);
    }
    return w;
}

// Swept noise whose loudness rises and falls over its length (a whoosh).
Wave whoosh(double secs, double f0, double f1, uint64_t seed) {
    // Passing secs as the attack makes the envelope one long rise, so the decay of 1e9 never comes
    // into play. Multiplied by the sine below, it puts the loudest point at roughly 58 percent of
    // the length.
    Wave w = noiseBurst(secs, f0, f1, 1.2, secs, 1e9, seed);
    for (size_t i = 0; i < w.size(); ++i) {
        double k = static_cast<double>(i) / w.size();
        w[i] *= std::sin(M_PI * std::pow(k, 0.7));
    }
    return w;
}

Wave tone(double secs, double f0, double f1, double attack, double decay) {
    Wave w = silence(secs);
    double ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = f0 + (f1 - f0) * t / secs;
        // Phase is summed sample by sample because the frequency changes. Computing sin(2 pi f t)
        // with a moving f would sweep twice as far: 1400 to 700 Hz would end at 0 Hz.
        ph += 2 * M_PI * f / kRate;
        w[i] = std::sin(ph) * env(t, attack, decay);
    }
    return w;
}

// Bell: a few inharmonic partials, the higher ones dying faster.
Wave bell(double f, double secs, double decay) {
    const double ratios[5] = {1.0, 2.01, 2.76, 4.07, 5.43};
    const double gains[5] = {1.0, 0.55, 0.4, 0.25, 0.15};
    Wave w = silence(secs);
    for (int p = 0; p < 5; ++p)
        for (size_t i = 0; i < w.size(); ++i) {
            double t = static_cast<double>(i) / kRate;
            // The time constant shrinks with the partial's number: the first keeps decay, the
            // fifth gets decay / 3.4. The sum can exceed 1, which writeMp3 scales back.
            w[i] += gains[p] * std::sin(2 * M_PI * f * ratios[p] * t) *
                    env(t, 0.002, decay / (1 + p * 0.6));
        }
    return w;
}

// Karplus-Strong plucked string.
Wave pluck(double f, double secs, uint64_t seed) {
    Wave w = silence(secs);
    Rng rng(seed);
    // The delay line's length sets the pitch and is cut to whole samples: for 261.6 Hz, 168.56
    // becomes 168, so the pitch is close but not exact.
    std::vector<double> line(static_cast<size_t>(kRate / f));
    for (double& s : line) s = rng.range(-1, 1);
    size_t k = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        size_t n = (k + 1) % line.size();
        // Averaging neighbours dulls the high frequencies on each pass round the line, and 0.996
        // adds a small overall loss; together they turn the initial noise into a fading string
        // tone.
        double v = 0.996 * 0.5 * (line[k] + line[n]);
        w[i] = line[k];
        line[k] = v;
        k = n;
    }
    return w;
}

// Brass-like note: a saw through a low-pass that opens with the attack, with vibrato.
Wave brass(double f, double secs, double vibrato, double cutoff, double bend = 0) {
    Wave w = silence(secs);
    LowPass lp1, lp2;
    double ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // bend is the relative pitch change reached at the end, so -0.04 finishes 4 percent flat.
        // vibrato is the relative swing, 5.5 times a second.
        double fr = f * (1 + bend * t / secs) * (1 + vibrato * std::sin(2 * M_PI * 5.5 * t));
        ph += fr / kRate;
        // Phase counts cycles and is wrapped into 0 to 1, from which the next line makes a saw
        // between -1 and 1.
        ph -= std::floor(ph);
        double saw = 2 * ph - 1;
        double open = std::min(1.0, t / 0.06);
        // The note rises over 20 ms and falls over its last 80 ms, so it starts and ends near
        // zero.
        double a = std::min(1.0, t / 0.02) * std::min(1.0, (secs - t) / 0.08);
        w[i] = lp2.step(lp1.step(saw, cutoff * (0.3 + 0.7 * open)), cutoff * 1.5) * a;
    }
    return w;
}

// 0 is A4 at 440 Hz and 12 steps make an octave: 3 gives C5 at about 523 Hz, -9 gives C4 at about
// 262 Hz.
double note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

bool writeMp3(const std::string& path, Wave w) {
    // Peaks at -1 dBFS, except that long loud tones (the horns) are held to the loudness of
    // the rest, so no effect jumps out when they follow each other.
    double peak = 0, energy = 0;
    for (double v : w) {
        peak = std::max(peak, std::fabs(v));
        energy += v * v;
    }
    double rms = w.empty() ? 0 : std::sqrt(energy / w.size());
    // The smaller gain wins. A full-scale sine has an rms of 0.707, so 0.2 / rms = 0.28 applies;
    // sounds whose peak is more than 4.45 times their rms are limited by the peak. Pure silence
    // gets gain 0, which avoids both divisions.
    double g = peak > 0 ? std::min(0.89 / peak, 0.2 / rms) : 0;
    size_t fade = std::min<size_t>(w.size() / 4, kRate / 50);
    std::vector<short> pcm(w.size());
    for (size_t i = 0; i < w.size(); ++i) {
        double v = w[i] * g;
        if (i >= w.size() - fade) v *= static_cast<double>(w.size() - i) / fade;
        // Clamping before scaling keeps the result within ±32767, so the cast to short cannot
        // overflow.
        pcm[i] = static_cast<short>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
    }
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 96);
    lame_set_quality(lame, 2);
    // The tag frame would have to be filled in after encoding; without it the encoded bytes can be
    // written out just as they come.
    lame_set_bWriteVbrTag(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    // LAME's worst case for one call is 1.25 times the samples plus 7200 bytes; the second 7200
    // leaves room for the flush, which writes behind the first n bytes.
    std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200 + 7200);
    int n = lame_encode_buffer(lame, pcm.data(), nullptr, static_cast<int>(pcm.size()), mp3.data(),
                               static_cast<int>(mp3.size()));
    if (n < 0) {
        lame_close(lame);
        return false;
    }
    int m = lame_encode_flush(lame, mp3.data() + n, static_cast<int>(mp3.size()) - n);
    lame_close(lame);
    if (m < 0) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok =
        std::fwrite(mp3.data(), 1, static_cast<size_t>(n + m), f) == static_cast<size_t>(n + m);
    // fclose runs first, so the file is closed even after a short write, and its result counts
    // because buffered data may only fail to reach the disk here. A failed write leaves the
    // partial file behind.
    return std::fclose(f) == 0 && ok;
}

void sound(Assets& out, std::string name, std::string why, std::function<Wave()> synth) {
    // synth is copied into the writer and runs only when that is called with a path, so
    // registering a sound costs no synthesis.
    out.push_back({std::move(name), 0, 0, std::move(why),
                   [synth](const std::string& path) { return writeMp3(path, synth()); }});
}

Wave cardSlap(uint64_t seed) {
    // The noise gives the snap and the falling low tone the thud. Different seeds give the plain
    // card and the ten slightly different noise.
    Wave w = noiseBurst(0.2, 2200, 900, 0.7, 0.001, 0.035, seed);
    mixIn(w, tone(0.12, 160, 90, 0.002, 0.04), 0, 0.8);
    return w;
}

}  // namespace

void addSounds(Assets& out) {
    sound(out, "ButtonTapSFX.mp3", "sound: a soft pop for button taps", [] {
        Wave w = tone(0.09, 1400, 700, 0.002, 0.025);
        mixIn(w, noiseBurst(0.02, 5000, 5000, 1, 0.0005, 0.004, 1), 0, 0.3);
        return w;
    });
    sound(out, "ToolTapSFX.mp3", "sound: a wooden tick for tool and popup taps", [] {
        Wave w = noiseBurst(0.1, 2600, 2400, 4, 0.0005, 0.012, 2);
        mixIn(w, tone(0.1, 760, 700, 0.001, 0.02), 0, 0.7);
        return w;
    });
    sound(out, "ZoomInSFX.mp3", "sound: a rising whoosh as a popup opens",
          [] { return whoosh(0.35, 400, 3200, 3); });
    sound(out, "ZoomOutSFX.mp3", "sound: a falling whoosh as a popup closes",
          [] { return whoosh(0.35, 3200, 400, 4); });
    sound(out, "dealt_card.mp3", "sound: a card flicked onto the table while dealing", [] {
        Wave w = noiseBurst(0.09, 4500, 2500, 1.5, 0.001, 0.014, 5);
        mixIn(w, noiseBurst(0.05, 1200, 1200, 1, 0.001, 0.01, 6), 0.004, 0.5);
        return w;
    });
    sound(out, "throw_card.mp3", "sound: a card slapped into the trick",
          [] { return cardSlap(7); });
    sound(out, "throw_veska.mp3", "sound: a ten slapped down, with a bright chime", [] {
        Wave w = cardSlap(8);
        // The bells outlast the 0.2 s slap, so mixIn extends the wave to 0.03 + 0.7 = 0.73 s.
        mixIn(w, bell(note(19), 0.7, 0.25), 0.03, 0.6);  // E6
        mixIn(w, bell(note(26), 0.6, 0.2), 0.08, 0.4);   // B6
        return w;
    });
    sound(out, "hath_coming.mp3", "sound: the cards of a won trick sliding together", [] {
        Wave w = silence(0.5);
        // Four slides start 70 ms apart but last 120 ms, so they overlap. Each is brighter at its
        // start and quieter than the one before, and seeds 10 to 13 keep their noise different.
        for (int i = 0; i < 4; ++i)
            mixIn(w, noiseBurst(0.12, 1800 + i * 300, 1200, 1.2, 0.004, 0.03, 10 + i), i * 0.07,
                  1.0 - i * 0.12);
        return w;
    });
    sound(out, "veska_won.mp3", "sound: a rising bell arpeggio when your team wins a ten", [] {
        Wave w = silence(1.0);
        const int steps[4] = {3, 7, 10, 15};  // C5 E5 G5 C6
        // Adding 12 raises each step by an octave, so step 3 sounds at about 1047 Hz. The last
        // bell ends at 0.27 + 0.8 = 1.07 s, slightly past the initial second.
        for (int i = 0; i < 4; ++i) mixIn(w, bell(note(steps[i] + 12), 0.8, 0.3), i * 0.09, 0.7);
        return w;
    });
    sound(out, "oppo_veska_won.mp3", "sound: falling minor tones when the opponents win a ten", [] {
        Wave w = silence(1.1);
        const int steps[3] = {12, 8, 5};  // A5 F5 D5
        for (int i = 0; i < 3; ++i)
            mixIn(w, brass(note(steps[i]), 0.35 + (i == 2 ? 0.35 : 0), 0.004, 1800), i * 0.22, 0.6);
        return w;
    });
    sound(out, "Sucess_Snd.mp3", "sound: a short fanfare when your team wins the game", [] {
        Wave w = silence(1.7);
        const int run[3] = {3, 7, 10};  // C5 E5 G5
        // Each note lasts 0.16 s but the next starts after 0.13 s, so they overlap slightly; the
        // third ends at 0.42 s, exactly where the chord enters.
        for (int i = 0; i < 3; ++i) mixIn(w, brass(note(run[i]), 0.16, 0.0, 2600), i * 0.13, 0.5);
        const int chord[4] = {3, 7, 10, 15};
        for (int s : chord) mixIn(w, brass(note(s), 1.2, 0.006, 2600), 0.42, 0.35);
        for (int i = 0; i < 4; ++i)
            mixIn(w, bell(note(chord[i] + 24), 0.9, 0.35), 0.42 + i * 0.05, 0.15);
        return w;
    });
    sound(out, "Failed_Snd.mp3", "sound: a sad falling horn when the opponents win the game", [] {
        Wave w = silence(1.8);
        // The first three notes last 0.3 s at a spacing of 0.32 s and so stay separate. The last
        // is held for 0.9 s with wider vibrato and sags by 4 percent.
        const int steps[4] = {-2, -3, -4, -5};  // G4 F#4 F4 E4
        for (int i = 0; i < 4; ++i)
            mixIn(w,
                  brass(note(steps[i]), i == 3 ? 0.9 : 0.3, i == 3 ? 0.02 : 0.008, 1100,
                        i == 3 ? -0.04 : 0),
                  i * 0.32, 0.6);
        return w;
    });
    sound(out, "magic_collect.mp3", "sound: a shower of coin pings as the stake is collected", [] {
        Wave w = silence(1.1);
        Rng rng(42);
        for (int i = 0; i < 16; ++i) {
            // The latest ping can start at 0.7 s and lasts 0.35 s, so all of them end within the
            // 1.1 s wave.
            double t = rng.range(0, 0.7);
            mixIn(w, bell(rng.range(2400, 4800), 0.35, 0.08), t, rng.range(0.25, 0.6));
        }
        mixIn(w, whoosh(0.8, 3000, 7000, 43), 0, 0.15);
        return w;
    });
    sound(out, "hukum_open.mp3", "sound: a low boom and a rising shimmer as the trump is opened",
          [] {
              // The boom lasts 0.6 s, but the last bell starts at 0.37 s and rings for 0.6 s, so
              // the finished sound is about 0.97 s long.
              Wave w = tone(0.6, 90, 40, 0.004, 0.2);
              mixIn(w, whoosh(0.5, 300, 2500, 44), 0.02, 0.5);
              const int chord[3] = {3, 10, 15};
              for (int i = 0; i < 3; ++i)
                  mixIn(w, bell(note(chord[i] + 12), 0.6, 0.25), 0.25 + i * 0.06, 0.35);
              mixIn(w, pluck(note(-9), 0.5, 45), 0.0, 0.4);
              return w;
          });
}

}  // namespace art
