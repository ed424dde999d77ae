// The page's sound limiter: the mix brought up and limited in the browser's audio graph.
//
// On the desktop SDL_mixer hands the mixed samples to the engine's MixLimiter (Mix_SetPostMix),
// which brings them up by MixLimiter::MixGain (the sounds are mixed that much below their level,
// for headroom) and limits the peaks. The browser's emulation mixes in Web Audio and has no such
// hook, so this definition takes its place: everything the emulation plays goes through a gain
// of MixGain and a limiter (a compressor with a hard, steep knee at MixLimiter's knee, releasing
// in MixLimiter's time) before the speakers, and the mix never clips.
#include "engine/audio/MixLimiter.h"

#include <SDL_mixer.h>

#include <emscripten.h>

#include <cmath>

namespace {

EM_JS(void, trundle_limit_mix, (double gain, double kneeDb, double releaseSeconds), {
    var install = function() {
        var context = SDL.audioContext;
        if (!context || context.trundleLimiter) return;
        var speakers = context.destination;
        var limiter = context.createDynamicsCompressor();
        limiter.threshold.value = kneeDb;
        limiter.knee.value = 0;
        limiter.ratio.value = 20;
        limiter.attack.value = 0.001;
        limiter.release.value = releaseSeconds;
        var makeUp = context.createGain();
        makeUp.gain.value = gain;
        makeUp.connect(limiter);
        limiter.connect(speakers);
        context.trundleLimiter = limiter;
        // What the emulation connects its sounds to from now on.
        Object.defineProperty(context, 'destination', { value: makeUp });
    };
    if (!SDL.trundleOpenAudioContext) {
        SDL.trundleOpenAudioContext = SDL.openAudioContext;
        SDL.openAudioContext = function() {
            SDL.trundleOpenAudioContext();
            install();
        };
    }
    install();
});

}  // namespace

extern "C" void Mix_SetPostMix(void (*function)(void*, Uint8*, int), void* /*argument*/) {
    if (function == nullptr)
        return;
    const double kneeDb = 20.0 * std::log10(static_cast<double>(MixLimiter::Knee) / 32768.0);
    trundle_limit_mix(static_cast<double>(MixLimiter::MixGain), kneeDb, MixLimiter::ReleaseMs / 1000.0);
}
