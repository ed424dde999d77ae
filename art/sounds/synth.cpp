// Synthesiser of the game's sounds: reads one sound's source (voices with envelopes and pitch
// glides, note lists) and writes it as a 44.1 kHz stereo 16-bit WAV file.
//
//   synth SOURCE.sound OUT.wav
//
// The output depends only on the source: no dither, no clock, noise from a seeded generator.
// Exit status 0 when written; 1 with "SOURCE:LINE: reason" on a fault in the source, a voice that
// runs past the end of a sound that is not a loop, or a peak above -1.5 dBFS after levelling.
//
// Source format, one directive a line (a line ending in a lone backslash goes on in the next);
// a word starting with '#' starts a comment.
//   tempo BPM            times and durations below are in beats (otherwise in seconds);
//                        envelope, glide and vibrato times are always in seconds
//   meter BEATS          each '|'-separated bar of a note list must last this many beats
//   length TIME          length of the sound
//   loop                 the sound is one cycle of a seamless loop: whatever runs past the end
//                        (note tails, echoes) wraps round to the start
//   level DB             RMS of the finished sound in dBFS (both channels, whole length)
//   echo TIME GAIN       repeats of the voices' sends every TIME, each GAIN times the last,
//                        alternating sides
//   format wav|ogg       the file the render script makes of it (read by that script)
//   instrument NAME KEY=VALUE...        a named set of voice settings
//   tone KEY=VALUE...                   one voice; instrument=NAME starts from that set
//   seq NAME START : NOTES...           notes of instrument NAME from START on
// Notes: C4/1 (C4 for one beat), Bb3+D4+F4/2 (a chord), r/0.5 (a rest), E5/1@0.6 (softer);
// "[ ... ]xN" repeats what is inside N times; '|' marks a bar line.
// Voice settings (Hz may be given as a note name, e.g. A4):
//   wave=sine|triangle|square|saw|noise  amp  pan (-1 left .. 1 right)
//   attack decay sustain release (s; attack and release are raised-cosine fades, decay is the
//     time constant of the fall from full level to sustain)
//   harmonics (most partials) tilt (extra fall of partial k as k^-tilt) lowpass highpass (Hz)
//   q (how narrow the band is that a noise voice is filtered to, centred on its pitch)
//   vibrato (Hz) depth (semitones) delay (s)  tremolo (Hz) tremdepth (0..1)
//   from to (Hz; tone only) glide (s; default the whole note) curve (1 = even in pitch,
//     below 1 fast at first) bend scoop (semitones the note ends at / starts from)
//   gate (part of the note's length held before the release) chorus (cents: two voices)
//   send (0..1: how much of the voice the echo repeats) phase (turns, 0..1: where the wave starts)
//   at dur (tone only) seed (noise)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
// Partials fade out between these two frequencies, so a glide never switches one on abruptly.
constexpr double kFadeHz = 15000.0;
constexpr double kTopHz = 18500.0;
// Highest peak allowed after levelling: a margin under -1 dBFS for the Vorbis encoder's overshoot.
constexpr double kPeakLimitDb = -1.5;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct Voice {
    Wave wave = Wave::Sine;
    double amp = 1.0;
    double pan = 0.0;
    double attack = 0.005;
    double decay = 0.0;  // 0: the level holds until the release
    double sustain = 1.0;
    double release = 0.02;
    int harmonics = 24;
    double tilt = 0.0;
    double lowpass = 0.0;   // 0: none
    double highpass = 0.0;  // 0: none
    double q = 1.0;
    double vibrato = 0.0;
    double depth = 0.0;
    double delay = 0.0;
    double tremolo = 0.0;
    double tremdepth = 0.0;
    double from = 0.0;
    double to = 0.0;  // 0: same as from
    double glide = -1.0;  // below 0: the whole note
    double curve = 1.0;
    double bend = 0.0;
    double scoop = 0.0;
    double gate = 1.0;
    double chorus = 0.0;
    double send = 1.0;
    double phase = 0.0;  // turns
    double at = 0.0;
    double dur = 0.0;
    std::uint32_t seed = 1;
};

// One voice to render: its settings, where it starts, how long it is held, its pitch glide.
struct Event {
    Voice voice;
    double start = 0.0;  // s
    double held = 0.0;   // s, before the release
    double f0 = 0.0;     // Hz at the start
    double f1 = 0.0;     // Hz at the end of the glide
    std::uint32_t seed = 1;
};

struct Sound {
    double secondsPerUnit = 1.0;  // 60 / tempo once a tempo is given
    double meter = 0.0;           // 0: bars unchecked
    double length = 0.0;          // s
    bool loop = false;
    bool hasLevel = false;
    double level = -20.0;  // dBFS RMS
    double echoTime = 0.0;  // s
    double echoGain = 0.0;
    std::map<std::string, Voice> instruments;
    std::vector<Event> events;
};

struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

double parseNumber(const std::string& text) {
    std::size_t used = 0;
    double value = 0.0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        throw SourceError("not a number: '" + text + "'");
    }
    if (used != text.size() || !std::isfinite(value)) {
        throw SourceError("not a number: '" + text + "'");
    }
    return value;
}

// A note name (C4, F#3, Bb5; C4 is middle C, A4 440 Hz) as its frequency; nothing else is one.
bool noteFrequency(const std::string& name, double& hz) {
    static const int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2) {
        return false;
    }
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') {
        return false;
    }
    int semitone = kSteps[letter - 'A'];
    std::size_t pos = 1;
    if (name[pos] == '#') {
        ++semitone;
        ++pos;
    } else if (name[pos] == 'b') {
        --semitone;
        ++pos;
    }
    if (pos >= name.size() || name.find_first_not_of("0123456789", pos) != std::string::npos ||
        name.size() - pos > 1) {
        return false;
    }
    const int octave = name[pos] - '0';
    const int midi = 12 * (octave + 1) + semitone;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

double parseFrequency(const std::string& text) {
    double hz = 0.0;
    if (noteFrequency(text, hz)) {
        return hz;
    }
    hz = parseNumber(text);
    if (hz <= 0.0) {
        throw SourceError("a frequency must be above 0: '" + text + "'");
    }
    return hz;
}

Wave parseWave(const std::string& text) {
    if (text == "sine") return Wave::Sine;
    if (text == "triangle") return Wave::Triangle;
    if (text == "square") return Wave::Square;
    if (text == "saw") return Wave::Saw;
    if (text == "noise") return Wave::Noise;
    throw SourceError("unknown wave '" + text + "'");
}

// Applies one KEY=VALUE setting; at and dur are converted from the sound's time unit.
void applySetting(const Sound& sound, Voice& voice, const std::string& setting) {
    const std::size_t eq = setting.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == setting.size()) {
        throw SourceError("expected KEY=VALUE, got '" + setting + "'");
    }
    const std::string key = setting.substr(0, eq);
    const std::string value = setting.substr(eq + 1);
    if (key == "instrument") {
        const auto found = sound.instruments.find(value);
        if (found == sound.instruments.end()) {
            throw SourceError("unknown instrument '" + value + "'");
        }
        voice = found->second;
        return;
    }
    if (key == "wave") {
        voice.wave = parseWave(value);
        return;
    }
    if (key == "from" || key == "to") {
        (key == "from" ? voice.from : voice.to) = parseFrequency(value);
        return;
    }
    if (key == "lowpass" || key == "highpass") {
        (key == "lowpass" ? voice.lowpass : voice.highpass) = parseFrequency(value);
        return;
    }
    const double number = parseNumber(value);
    struct Field {
        const char* name;
        double Voice::*field;
        double low;
        double high;
    };
    static const Field kFields[] = {
        {"amp", &Voice::amp, 0.0, 100.0},          {"pan", &Voice::pan, -1.0, 1.0},
        {"attack", &Voice::attack, 0.0, 10.0},     {"decay", &Voice::decay, 0.0, 100.0},
        {"sustain", &Voice::sustain, 0.0, 1.0},    {"release", &Voice::release, 0.0, 10.0},
        {"tilt", &Voice::tilt, 0.0, 10.0},         {"q", &Voice::q, 0.1, 100.0},
        {"vibrato", &Voice::vibrato, 0.0, 100.0},  {"depth", &Voice::depth, 0.0, 24.0},
        {"delay", &Voice::delay, 0.0, 100.0},      {"tremolo", &Voice::tremolo, 0.0, 200.0},
        {"tremdepth", &Voice::tremdepth, 0.0, 1.0}, {"glide", &Voice::glide, 0.0, 100.0},
        {"curve", &Voice::curve, 0.05, 20.0},      {"bend", &Voice::bend, -48.0, 48.0},
        {"scoop", &Voice::scoop, -48.0, 48.0},     {"gate", &Voice::gate, 0.01, 1.0},
        {"chorus", &Voice::chorus, 0.0, 100.0},    {"send", &Voice::send, 0.0, 1.0},
        {"phase", &Voice::phase, 0.0, 1.0},
    };
    for (const Field& field : kFields) {
        if (key == field.name) {
            if (number < field.low || number > field.high) {
                throw SourceError(key + " must be within " + std::to_string(field.low) + " and " +
                                  std::to_string(field.high));
            }
            voice.*field.field = number;
            return;
        }
    }
    if (key == "at" || key == "dur") {
        if (number < 0.0) {
            throw SourceError(key + " must not be negative");
        }
        (key == "at" ? voice.at : voice.dur) = number * sound.secondsPerUnit;
        return;
    }
    if (key == "harmonics") {
        if (number < 1.0 || number > 200.0 || number != std::floor(number)) {
            throw SourceError("harmonics must be a whole number from 1 to 200");
        }
        voice.harmonics = static_cast<int>(number);
        return;
    }
    if (key == "seed") {
        if (number < 1.0 || number > 4294967295.0 || number != std::floor(number)) {
            throw SourceError("seed must be a whole number from 1 to 4294967295");
        }
        voice.seed = static_cast<std::uint32_t>(number);
        return;
    }
    throw SourceError("unknown setting '" + key + "'");
}

// Adds one voice (two slightly detuned ones with chorus) held for `held` seconds from `start`.
void addEvent(Sound& sound, const Voice& voice, double start, double held, double f0, double f1) {
    const std::uint32_t seed =
        voice.seed * 2654435761u + static_cast<std::uint32_t>(sound.events.size()) * 40503u + 1u;
    if (voice.chorus <= 0.0) {
        sound.events.push_back(Event{voice, start, held, f0, f1, seed});
        return;
    }
    for (const double side : {-1.0, 1.0}) {
        Event event{voice, start, held, f0, f1, seed + (side > 0 ? 7u : 0u)};
        const double ratio = std::pow(2.0, side * voice.chorus / 1200.0);
        event.f0 *= ratio;
        event.f1 *= ratio;
        event.voice.amp *= 0.5;
        event.voice.pan = std::clamp(voice.pan + 0.25 * side, -1.0, 1.0);
        sound.events.push_back(event);
    }
}

// Expands "[ ... ]xN" groups (nested or not) into a flat list of note words.
std::vector<std::string> expandRepeats(const std::vector<std::string>& words, std::size_t& at,
                                       bool inside) {
    std::vector<std::string> out;
    while (at < words.size()) {
        const std::string& word = words[at++];
        if (word == "[") {
            std::vector<std::string> group = expandRepeats(words, at, true);
            const std::string& close = words[at - 1];
            const double repeats = parseNumber(close.substr(2));
            const int count = static_cast<int>(repeats);
            if (repeats != count || count < 1 || count > 1000) {
                throw SourceError("a repeat count must be from 1 to 1000");
            }
            for (int i = 0; i < count; ++i) {
                out.insert(out.end(), group.begin(), group.end());
            }
        } else if (word.rfind("]x", 0) == 0) {
            if (!inside) {
                throw SourceError("']x' without '['");
            }
            return out;
        } else {
            out.push_back(word);
        }
    }
    if (inside) {
        throw SourceError("'[' without ']xN'");
    }
    return out;
}

void parseSequence(Sound& sound, const std::vector<std::string>& words) {
    if (words.size() < 4 || words[3] != ":") {
        throw SourceError("expected: seq INSTRUMENT START : NOTES...");
    }
    const auto found = sound.instruments.find(words[1]);
    if (found == sound.instruments.end()) {
        throw SourceError("unknown instrument '" + words[1] + "'");
    }
    const Voice& instrument = found->second;
    const double start = parseNumber(words[2]);
    if (start < 0.0) {
        throw SourceError("a sequence cannot start before 0");
    }
    std::size_t at = 4;
    const std::vector<std::string> notes = expandRepeats(words, at, false);
    double position = start;  // in the sound's time unit
    double barStart = start;
    for (const std::string& word : notes) {
        if (word == "|") {
            if (sound.meter > 0.0 && std::fabs(position - barStart - sound.meter) > 1e-9) {
                throw SourceError("a bar ending at " + std::to_string(position) + " lasts " +
                                  std::to_string(position - barStart) + " beats");
            }
            barStart = position;
            continue;
        }
        const std::size_t slash = word.find('/');
        if (slash == std::string::npos || slash == 0) {
            throw SourceError("expected NOTE/LENGTH, got '" + word + "'");
        }
        std::string lengthText = word.substr(slash + 1);
        double velocity = 1.0;
        const std::size_t atSign = lengthText.find('@');
        if (atSign != std::string::npos) {
            velocity = parseNumber(lengthText.substr(atSign + 1));
            lengthText = lengthText.substr(0, atSign);
        }
        const double length = parseNumber(lengthText);
        if (length <= 0.0) {
            throw SourceError("a note's length must be above 0: '" + word + "'");
        }
        if (sound.length > 0.0 && position * sound.secondsPerUnit >= sound.length - 1e-9) {
            throw SourceError("a note starts at or after the end: '" + word + "'");
        }
        const std::string pitches = word.substr(0, slash);
        if (pitches != "r") {
            std::stringstream split(pitches);
            std::string pitch;
            while (std::getline(split, pitch, '+')) {
                double hz = 0.0;
                if (!noteFrequency(pitch, hz)) {
                    throw SourceError("not a note: '" + pitch + "'");
                }
                Voice voice = instrument;
                voice.amp *= velocity;
                const double seconds = length * sound.secondsPerUnit;
                addEvent(sound, voice, position * sound.secondsPerUnit, seconds * voice.gate,
                         hz * std::pow(2.0, voice.scoop / 12.0),
                         hz * std::pow(2.0, voice.bend / 12.0));
            }
        }
        position += length;
    }
}

Sound parseSource(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw SourceError(path + ": cannot be read");
    }
    Sound sound;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::vector<std::string> words;
        std::stringstream split(line);
        std::string word;
        while (split >> word && word[0] != '#') {
            words.push_back(word);
        }
        // A line whose last word is a backslash goes on in the next one.
        while (!words.empty() && words.back() == "\\" && std::getline(in, line)) {
            ++lineNumber;
            words.pop_back();
            std::stringstream more(line);
            while (more >> word && word[0] != '#') {
                words.push_back(word);
            }
        }
        if (!words.empty() && words.back() == "\\") {
            words.pop_back();
        }
        if (words.empty()) {
            continue;
        }
        try {
            const std::string& directive = words[0];
            const auto needs = [&](std::size_t count) {
                if (words.size() != count + 1) {
                    throw SourceError(directive + " takes " + std::to_string(count) + " value(s)");
                }
            };
            if (directive == "tempo") {
                needs(1);
                const double bpm = parseNumber(words[1]);
                if (bpm < 20.0 || bpm > 400.0) {
                    throw SourceError("tempo must be within 20 and 400");
                }
                sound.secondsPerUnit = 60.0 / bpm;
            } else if (directive == "meter") {
                needs(1);
                sound.meter = parseNumber(words[1]);
                if (sound.meter <= 0.0) {
                    throw SourceError("meter must be above 0");
                }
            } else if (directive == "length") {
                needs(1);
                sound.length = parseNumber(words[1]) * sound.secondsPerUnit;
            } else if (directive == "loop") {
                needs(0);
                sound.loop = true;
            } else if (directive == "level") {
                needs(1);
                sound.level = parseNumber(words[1]);
                sound.hasLevel = true;
            } else if (directive == "echo") {
                needs(2);
                sound.echoTime = parseNumber(words[1]) * sound.secondsPerUnit;
                sound.echoGain = parseNumber(words[2]);
                if (sound.echoTime <= 0.0 || sound.echoGain <= 0.0 || sound.echoGain >= 0.9) {
                    throw SourceError("echo needs a time above 0 and a gain within 0 and 0.9");
                }
            } else if (directive == "format") {
                needs(1);
                if (words[1] != "wav" && words[1] != "ogg") {
                    throw SourceError("format is wav or ogg");
                }
            } else if (directive == "instrument") {
                if (words.size() < 2) {
                    throw SourceError("instrument needs a name");
                }
                Voice voice;
                for (std::size_t i = 2; i < words.size(); ++i) {
                    applySetting(sound, voice, words[i]);
                }
                sound.instruments[words[1]] = voice;
            } else if (directive == "tone") {
                Voice voice;
                for (std::size_t i = 1; i < words.size(); ++i) {
                    applySetting(sound, voice, words[i]);
                }
                if (voice.from <= 0.0 || voice.dur <= 0.0) {
                    throw SourceError("a tone needs from= and dur=");
                }
                addEvent(sound, voice, voice.at, voice.dur * voice.gate, voice.from,
                         voice.to > 0.0 ? voice.to : voice.from);
            } else if (directive == "seq") {
                parseSequence(sound, words);
            } else {
                throw SourceError("unknown directive '" + directive + "'");
            }
        } catch (const SourceError& error) {
            throw SourceError(path + ":" + std::to_string(lineNumber) + ": " + error.what());
        }
    }
    if (sound.length <= 0.0) {
        throw SourceError(path + ": no length");
    }
    if (!sound.hasLevel) {
        throw SourceError(path + ": no level");
    }
    return sound;
}

// Level of the envelope at time t (s) of a voice held for `held` seconds: a raised-cosine attack,
// an exponential fall towards the sustain level, then a raised-cosine release to exact silence.
double envelope(const Voice& voice, double held, double t) {
    const auto sustained = [&voice](double time) {
        double level = 1.0;
        if (voice.attack > 0.0 && time < voice.attack) {
            level = 0.5 - 0.5 * std::cos(kPi * time / voice.attack);
        }
        if (voice.decay > 0.0 && time > voice.attack) {
            level *= voice.sustain +
                     (1.0 - voice.sustain) * std::exp(-(time - voice.attack) / voice.decay);
        }
        return level;
    };
    if (t < held) {
        return sustained(t);
    }
    if (voice.release <= 0.0 || t >= held + voice.release) {
        return 0.0;
    }
    return sustained(held) * (0.5 + 0.5 * std::cos(kPi * (t - held) / voice.release));
}

// Amplitude of partial k of a wave before tilt and filtering (Fourier series of the ideal wave).
double partialWeight(Wave wave, int k) {
    switch (wave) {
        case Wave::Sine:
            return k == 1 ? 1.0 : 0.0;
        case Wave::Triangle:
            return k % 2 == 0 ? 0.0 : ((k / 2) % 2 == 0 ? 1.0 : -1.0) * 8.0 / (kPi * kPi * k * k);
        case Wave::Square:
            return k % 2 == 0 ? 0.0 : 4.0 / (kPi * k);
        case Wave::Saw:
            return 2.0 / (kPi * k);
        case Wave::Noise:
            break;
    }
    return 0.0;
}

// Renders one voice into a mono buffer of (held + release) seconds.
std::vector<double> renderVoice(const Event& event) {
    const Voice& voice = event.voice;
    const auto frames = static_cast<std::size_t>(std::llround((event.held + voice.release) * kRate));
    std::vector<double> out(frames, 0.0);
    const double glideTime = voice.glide < 0.0 ? event.held : voice.glide;
    const double glideRatio = event.f1 / event.f0;
    const int partials = voice.wave == Wave::Sine ? 1 : voice.harmonics;
    std::vector<double> weights(static_cast<std::size_t>(partials) + 1, 0.0);
    for (int k = 1; k <= partials; ++k) {
        weights[static_cast<std::size_t>(k)] =
            partialWeight(voice.wave, k) * std::pow(static_cast<double>(k), -voice.tilt);
    }
    double phase = 2.0 * kPi * voice.phase;
    std::uint32_t noise = event.seed == 0 ? 1u : event.seed;
    // Two band-pass stages for noise, so its band falls away at 12 dB an octave on either side.
    double bandState[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double progress = glideTime > 0.0 ? std::min(t / glideTime, 1.0) : 1.0;
        progress = std::pow(progress, voice.curve);
        double hz = event.f0 * std::pow(glideRatio, progress);
        if (voice.vibrato > 0.0 && t >= voice.delay) {
            // With a delay the vibrato fades in over 80 ms; without one it is there from the start
            // (and keeps a loop periodic).
            const double fadeIn = voice.delay > 0.0 ? std::min((t - voice.delay) / 0.08, 1.0) : 1.0;
            // A sine swing of the frequency itself (not of its logarithm) averages to the
            // unchanged frequency over whole periods, so a loop's phase comes round exactly.
            const double swing = std::pow(2.0, voice.depth / 12.0) - 1.0;
            hz *= 1.0 + swing * fadeIn * std::sin(2.0 * kPi * voice.vibrato * (t - voice.delay));
        }
        double value = 0.0;
        if (voice.wave == Wave::Noise) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const double white = static_cast<double>(noise) / 2147483648.0 - 1.0;
            // Band-pass state-variable filters (trapezoidal), unity gain at their centre.
            const double g = std::tan(kPi * std::min(hz, 0.45 * kRate) / kRate);
            const double k = 1.0 / voice.q;
            const double a1 = 1.0 / (1.0 + g * (g + k));
            const double a2 = g * a1;
            const double a3 = g * a2;
            value = white;
            for (double* state : bandState) {
                const double v3 = value - state[1];
                const double v1 = a1 * state[0] + a2 * v3;
                const double v2 = state[1] + a2 * state[0] + a3 * v3;
                state[0] = 2.0 * v1 - state[0];
                state[1] = 2.0 * v2 - state[1];
                value = k * v1;
            }
        } else {
            // Partials by the sine recurrence sin((k+1)x) = 2 cos x sin kx - sin (k-1)x.
            const double twoCos = 2.0 * std::cos(phase);
            double previous = 0.0;
            double current = std::sin(phase);
            for (int k = 1; k <= partials; ++k) {
                const double partialHz = k * hz;
                if (partialHz >= kTopHz) {
                    break;
                }
                double weight = weights[static_cast<std::size_t>(k)];
                if (weight != 0.0) {
                    if (voice.lowpass > 0.0) {
                        const double r = partialHz / voice.lowpass;
                        weight /= std::sqrt(1.0 + r * r * r * r);
                    }
                    if (voice.highpass > 0.0) {
                        const double r = voice.highpass / partialHz;
                        weight /= std::sqrt(1.0 + r * r * r * r);
                    }
                    if (partialHz > kFadeHz) {
                        weight *= 0.5 + 0.5 * std::cos(kPi * (partialHz - kFadeHz) / (kTopHz - kFadeHz));
                    }
                    value += weight * current;
                }
                const double next = twoCos * current - previous;
                previous = current;
                current = next;
            }
            phase += 2.0 * kPi * hz / kRate;
            if (phase >= 2.0 * kPi) {
                phase -= 2.0 * kPi;
            }
        }
        double level = envelope(voice, event.held, t);
        if (voice.tremolo > 0.0) {
            level *= 1.0 - voice.tremdepth * (0.5 - 0.5 * std::cos(2.0 * kPi * voice.tremolo * t));
        }
        out[i] = voice.amp * level * value;
    }
    return out;
}

// Mixes every voice into a stereo buffer (left, right), adds the echo, and levels it.
std::vector<double> renderSound(const Sound& sound, const std::string& path) {
    const double exactFrames = sound.length * kRate;
    const auto frames = static_cast<std::size_t>(std::llround(exactFrames));
    if (sound.loop && std::fabs(exactFrames - static_cast<double>(frames)) > 1e-6) {
        throw SourceError(path + ": a loop must last a whole number of samples, not " +
                          std::to_string(exactFrames));
    }
    std::vector<double> mix(2 * frames, 0.0);
    std::vector<double> sends(2 * frames, 0.0);
    for (const Event& event : sound.events) {
        const std::vector<double> mono = renderVoice(event);
        const double angle = (event.voice.pan + 1.0) * kPi / 4.0;  // constant power
        const double left = std::cos(angle) * std::sqrt(2.0);
        const double right = std::sin(angle) * std::sqrt(2.0);
        const auto first = static_cast<std::size_t>(std::llround(event.start * kRate));
        for (std::size_t i = 0; i < mono.size(); ++i) {
            std::size_t at = first + i;
            if (at >= frames) {
                if (!sound.loop) {
                    throw SourceError(path + ": a voice starting at " + std::to_string(event.start) +
                                      " s runs past the end");
                }
                at %= frames;
            }
            mix[2 * at] += left * mono[i];
            mix[2 * at + 1] += right * mono[i];
            sends[2 * at] += event.voice.send * left * mono[i];
            sends[2 * at + 1] += event.voice.send * right * mono[i];
        }
    }
    if (sound.echoGain > 0.0) {
        // Each repeat comes from the other side; repeats below -60 dB are left out. In a loop the
        // repeats come round from the end, as they would in the middle of endless playing.
        const auto delay = static_cast<std::size_t>(std::llround(sound.echoTime * kRate));
        std::vector<double> wet = mix;  // the dry sound, the repeats added below
        double gain = sound.echoGain;
        for (std::size_t repeat = 1; gain > 0.001; ++repeat, gain *= sound.echoGain) {
            const std::size_t shift = repeat * delay;
            const bool swap = repeat % 2 == 1;
            for (std::size_t at = 0; at < frames; ++at) {
                std::size_t source = at;
                if (sound.loop) {
                    source = (at + frames - shift % frames) % frames;
                } else if (at < shift) {
                    continue;
                } else {
                    source = at - shift;
                }
                wet[2 * at] += gain * sends[2 * source + (swap ? 1 : 0)];
                wet[2 * at + 1] += gain * sends[2 * source + (swap ? 0 : 1)];
            }
        }
        mix.swap(wet);
    }
    double sumSquares = 0.0;
    double peak = 0.0;
    for (const double sample : mix) {
        sumSquares += sample * sample;
        peak = std::max(peak, std::fabs(sample));
    }
    if (sumSquares <= 0.0) {
        throw SourceError(path + ": the sound is silent");
    }
    const double rms = std::sqrt(sumSquares / static_cast<double>(mix.size()));
    const double scale = std::pow(10.0, sound.level / 20.0) / rms;
    const double peakDb = 20.0 * std::log10(peak * scale);
    if (peakDb > kPeakLimitDb) {
        std::ostringstream message;
        message << path << ": peak " << peakDb << " dBFS at " << sound.level
                << " dBFS RMS, above " << kPeakLimitDb;
        throw SourceError(message.str());
    }
    for (double& sample : mix) {
        sample *= scale;
    }
    return mix;
}

void putLittleEndian(std::vector<unsigned char>& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFFu));
    }
}

// Writes interleaved stereo samples (full scale 1.0) as 16-bit PCM WAV, rounded, no dither.
void writeWav(const std::string& path, const std::vector<double>& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<unsigned char> bytes;
    bytes.reserve(44 + dataBytes);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    putLittleEndian(bytes, 36 + dataBytes, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLittleEndian(bytes, 16, 4);
    putLittleEndian(bytes, 1, 2);  // PCM
    putLittleEndian(bytes, 2, 2);  // channels
    putLittleEndian(bytes, kRate, 4);
    putLittleEndian(bytes, kRate * 4, 4);  // bytes a second
    putLittleEndian(bytes, 4, 2);          // bytes a frame
    putLittleEndian(bytes, 16, 2);         // bits a sample
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    putLittleEndian(bytes, dataBytes, 4);
    for (const double sample : samples) {
        const double scaled = std::clamp(std::round(sample * 32767.0), -32768.0, 32767.0);
        putLittleEndian(bytes, static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled)), 2);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw SourceError(path + ": cannot be written");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: synth SOURCE.sound OUT.wav\n";
        return 2;
    }
    try {
        const Sound sound = parseSource(argv[1]);
        writeWav(argv[2], renderSound(sound, argv[1]));
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
