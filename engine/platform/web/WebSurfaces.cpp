// The page's SDL 1.2 surfaces: plain memory with the desktop library's formats, blits and fills,
// and the screen shown on the page's canvas.
//
// The browser's SDL emulation keeps every surface in a canvas: pixels pass through the canvas's
// premultiplied colours, blits are the canvas's own drawing, colour keys are ignored and the
// screen's bytes are read in another order. These definitions take the place of its surface
// functions (the linker prefers them to the emulation's), so that the engine draws on the page
// exactly the pixels it draws on the desktop; only the finished frame goes to the canvas.
#include "engine/video/BlitClip.h"
#include "engine/platform/web/WebScreen.h"
#include "engine/platform/web/WebStreams.h"

#include <SDL.h>
#include <SDL_image.h>

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
// stb_image, compiled into the page by its build (-sSTB_IMAGE=1).
unsigned char* stbi_load_from_memory(const unsigned char* buffer, int length, int* x, int* y, int* channels,
                                     int wanted);
// Gives back what stbi_load_from_memory returned; DecodePicture calls it once the pixels are
// copied into a surface.
void stbi_image_free(void* pixels);
}

namespace {

// What SDL 1.2 keeps per surface that the emulation's structure has no field for.
struct SurfaceExtra {
    // A raw pixel value in the surface's own format. It counts only while SDL_SRCCOLORKEY is set
    // in the surface's flags.
    Uint32 colourKey = 0;
    Uint8 alpha = 255;
};

// The `map` field carries the extra data. SDL_CreateRGBSurface puts it there and SDL_FreeSurface
// deletes it, so this works only on surfaces made by these definitions.
SurfaceExtra* ExtraOf(const SDL_Surface* surface) {
    return reinterpret_cast<SurfaceExtra*>(surface->map);
}

// Counts the zero bits below the mask: 0x0000FF00 gives 8. An empty mask is answered first, since
// the loop would not end on it.
Uint8 ShiftOf(Uint32 mask) {
    Uint8 shift = 0;
    if (mask == 0)
        return 0;
    while ((mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// How many bits the channel lacks of eight: the five-bit mask 0xF800 gives 3, a full byte gives 0.
// An empty mask gives 8, which shifts an eight-bit value down to nothing in Compose.
Uint8 LossOf(Uint32 mask) {
    int bits = 0;
    for (Uint32 m = mask; m != 0; m >>= 1)
        bits += static_cast<int>(m & 1u);
    return static_cast<Uint8>(8 - std::min(bits, 8));
}

// The caller owns the format, and its palette if the depth is 8. An eight-bit format gets 256
// black colours and leaves its masks at zero; the other functions tell the two kinds apart by
// whether `palette` is null.
SDL_PixelFormat* MakeFormat(int depth, Uint32 red, Uint32 green, Uint32 blue, Uint32 alpha) {
    auto* format = static_cast<SDL_PixelFormat*>(std::calloc(1, sizeof(SDL_PixelFormat)));
    format->BitsPerPixel = static_cast<Uint8>(depth);
    format->BytesPerPixel = static_cast<Uint8>((depth + 7) / 8);
    if (depth == 8) {
        format->palette = static_cast<SDL_Palette*>(std::calloc(1, sizeof(SDL_Palette)));
        format->palette->ncolors = 256;
        format->palette->colors = static_cast<SDL_Color*>(std::calloc(256, sizeof(SDL_Color)));
        return format;
    }
    // Only the colour masks are filled in; the alpha mask stays as the caller gave it, so a
    // surface made without masks gets no alpha channel by this.
    if (red == 0 && green == 0 && blue == 0 && depth >= 24) {
        // SDL 1.2's default layout for a surface made without masks.
        red = 0x00FF0000u;
        green = 0x0000FF00u;
        blue = 0x000000FFu;
    }
    format->Rmask = red;
    format->Gmask = green;
    format->Bmask = blue;
    format->Amask = alpha;
    format->Rshift = ShiftOf(red);
    format->Gshift = ShiftOf(green);
    format->Bshift = ShiftOf(blue);
    format->Ashift = ShiftOf(alpha);
    format->Rloss = LossOf(red);
    format->Gloss = LossOf(green);
    format->Bloss = LossOf(blue);
    format->Aloss = LossOf(alpha);
    return format;
}

// Gives the raw value, to be read through the format's masks or palette. Nothing is checked
// against the surface's size: callers must clip first.
Uint32 ReadPixel(const SDL_Surface* surface, int x, int y) {
    const Uint8* at = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * surface->format->BytesPerPixel;
    switch (surface->format->BytesPerPixel) {
    case 1:
        return *at;
    case 2:
        return static_cast<Uint32>(at[0] | at[1] << 8);
    // Lowest byte first, as WebAssembly memory is, so that masks mean the same at each depth: with
    // a red mask of 0xFF the first byte is red.
    case 3:
        return static_cast<Uint32>(at[0] | at[1] << 8 | at[2] << 16);
    default: {
        Uint32 value = 0;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    }
}

// The counterpart of ReadPixel, with the same byte order and the same need for clipped
// coordinates. Bits above the pixel's size are dropped, and three-byte pixels leave the
// neighbour's first byte alone.
void WritePixel(SDL_Surface* surface, int x, int y, Uint32 value) {
    Uint8* at = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * surface->format->BytesPerPixel;
    switch (surface->format->BytesPerPixel) {
    case 1:
        *at = static_cast<Uint8>(value);
        break;
    case 2:
        at[0] = static_cast<Uint8>(value);
        at[1] = static_cast<Uint8>(value >> 8);
        break;
    case 3:
        at[0] = static_cast<Uint8>(value);
        at[1] = static_cast<Uint8>(value >> 8);
        at[2] = static_cast<Uint8>(value >> 16);
        break;
    default:
        std::memcpy(at, &value, sizeof value);
        break;
    }
}

// Splits a raw pixel into eight-bit channels. Narrow channels are moved up with zeros below: 31 in
// a five-bit channel has a loss of 3 and gives 248. Pixels of a palette or of a format without an
// alpha mask count as opaque.
void Decompose(Uint32 pixel, const SDL_PixelFormat* format, Uint8& r, Uint8& g, Uint8& b, Uint8& a) {
    if (format->palette != nullptr) {
        const SDL_Color& colour = format->palette->colors[pixel & 0xFF];
        r = colour.r;
        g = colour.g;
        b = colour.b;
        a = 255;
        return;
    }
    r = static_cast<Uint8>(((pixel & format->Rmask) >> format->Rshift) << format->Rloss);
    g = static_cast<Uint8>(((pixel & format->Gmask) >> format->Gshift) << format->Gloss);
    b = static_cast<Uint8>(((pixel & format->Bmask) >> format->Bshift) << format->Bloss);
    a = format->Amask != 0 ? static_cast<Uint8>(((pixel & format->Amask) >> format->Ashift) << format->Aloss) : 255;
}

// The way back from Decompose: a palette format gives an index, others the channels packed by
// shift and loss.
Uint32 Compose(const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    if (format->palette != nullptr) {
        // The nearest colour of the palette.
        int best = 0;
        // Above the greatest possible distance, 3 * 255 * 255 = 195075, so the first colour is
        // taken to begin with.
        int bestDistance = 1 << 30;
        for (int i = 0; i < format->palette->ncolors; ++i) {
            const SDL_Color& c = format->palette->colors[i];
            const int distance = (c.r - r) * (c.r - r) + (c.g - g) * (c.g - g) + (c.b - b) * (c.b - b);
            // Strictly less, so that of two equally near colours the lower index wins.
            if (distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        return static_cast<Uint32>(best);
    }
    // Low bits are cut, not rounded: 200 in a five-bit channel at shift 11 becomes 25 << 11.
    return static_cast<Uint32>(r >> format->Rloss) << format->Rshift |
           static_cast<Uint32>(g >> format->Gloss) << format->Gshift |
           static_cast<Uint32>(b >> format->Bloss) << format->Bshift |
           (format->Amask != 0 ? (static_cast<Uint32>(a >> format->Aloss) << format->Ashift) & format->Amask : 0u);
}

// Tells whether raw pixel values can be copied as they are. Two palette surfaces are not taken as
// equal, since the same index may be another colour in each. The alpha mask counts too: a copy
// from a surface without alpha to one with it must go through Compose to become opaque.
bool SameFormat(const SDL_PixelFormat* a, const SDL_PixelFormat* b) {
    return a->palette == nullptr && b->palette == nullptr && a->BytesPerPixel == b->BytesPerPixel &&
           a->Rmask == b->Rmask && a->Gmask == b->Gmask && a->Bmask == b->Bmask && a->Amask == b->Amask;
}

// The pixels of the rectangle (clipped already) from `source` to `target`, the way SDL 1.2's
// blitters treat them: pixels of the colour key skipped; a source with an alpha channel and
// SDL_SRCALPHA blended, `under` + ((`over` - `under`) * alpha + rounding) / 256 (rounding 0
// between surfaces of one layout, 255 otherwise), the target's alpha left as it was; any other
// pixel copied, opaque on a target with an alpha channel.
void LowerBlit(SDL_Surface* source, const SDL_Rect& from, SDL_Surface* target, int toX, int toY) {
    const SDL_PixelFormat* in = source->format;
    const SDL_PixelFormat* out = target->format;
    const bool keyed = (source->flags & SDL_SRCCOLORKEY) != 0;
    const Uint32 key = ExtraOf(source)->colourKey;
    // Both are needed: clearing the flag with SDL_SetAlpha makes a surface with an alpha channel
    // copy its pixels, alpha included, instead of blending them.
    const bool blend = (source->flags & SDL_SRCALPHA) != 0 && in->Amask != 0;
    const bool same = SameFormat(in, out);
    // Only the colour masks are compared, so a 32-bit picture with alpha and a screen without it
    // still count as one layout. The rounding shows at the top end: 200 over 100 at alpha 255
    // gives 100 + (25500 >> 8) = 199 with rounding 0, and 100 + (25755 >> 8) = 200 with 255.
    const int rounding = in->Rmask == out->Rmask && in->Gmask == out->Gmask && in->Bmask == out->Bmask ? 0 : 255;
    for (int row = 0; row < from.h; ++row) {
        for (int column = 0; column < from.w; ++column) {
            const Uint32 pixel = ReadPixel(source, from.x + column, from.y + row);
            // The raw value is compared before any conversion, so on a surface with an alpha
            // channel the alpha bits must match the key as well.
            if (keyed && pixel == key)
                continue;
            if (!blend) {
                if (same) {
                    WritePixel(target, toX + column, toY + row, pixel);
                    continue;
                }
                Uint8 r = 0, g = 0, b = 0, a = 0;
                Decompose(pixel, in, r, g, b, a);
                WritePixel(target, toX + column, toY + row, Compose(out, r, g, b, in->Amask != 0 ? a : 255));
                continue;
            }
            Uint8 r = 0, g = 0, b = 0, a = 0;
            Decompose(pixel, in, r, g, b, a);
            if (a == 0)
                continue;
            const Uint32 under = ReadPixel(target, toX + column, toY + row);
            Uint8 ur = 0, ug = 0, ub = 0, ua = 0;
            Decompose(under, out, ur, ug, ub, ua);
            // The difference may be negative, and the shift then rounds downwards: 100 over 200 at
            // alpha 255 with rounding 0 is 200 + (-25500 >> 8) = 200 - 100 = 100.
            const auto mix = [a, rounding](int over, int below) {
                return static_cast<Uint8>(below + (((over - below) * a + rounding) >> 8));
            };
            Uint32 blended = Compose(out, mix(r, ur), mix(g, ug), mix(b, ub), 0);
            // The blend was composed with alpha 0; the target's own alpha bits are taken from the
            // raw pixel, so they come through unchanged.
            if (out->Amask != 0)
                blended = (blended & ~out->Amask) | (under & out->Amask);
            WritePixel(target, toX + column, toY + row, blended);
        }
    }
}

// Null until the first video mode is set. It is owned here: SDL_FreeSurface ignores it, and only
// SDL_SetVideoMode replaces it.
SDL_Surface* screenSurface = nullptr;
// Raised by fills, blits, updates and mode changes, lowered by WebScreen::ShowIfChanged. Code that
// writes the screen's pixels directly has to ask for an update, or the canvas keeps the old frame.
bool screenChanged = false;
std::vector<Uint8> canvasBytes;  // the screen in the canvas's byte order, RGBA

}  // namespace

// The canvas of the page: its size, and the frame in RGBA bytes.
EM_JS(void, trundle_size_canvas, (int width, int height), {
    var canvas = Module['canvas'];
    if (!Module.trundleMouse) {
        // Remembered on the module, so that the listeners are set up at the first video mode and
        // not gone through again at later ones.
        Module.trundleMouse = true;
        ['mousedown', 'mouseup', 'mousemove'].forEach(function(name) {
            canvas.addEventListener(name, SDL.receiveEvent, true);
        });
    }
    if (canvas.width != width) canvas.width = width;
    if (canvas.height != height) canvas.height = height;
});

// The array is a view of the program's memory, not a copy, and putImageData takes the pixels
// before it returns, so `bytes` need only last for the call. The view is made anew each time
// because memory that grows gets another buffer.
EM_JS(void, trundle_put_frame, (const Uint8* bytes, int width, int height), {
    var canvas = Module['canvas'];
    if (!Module.trundleContext) Module.trundleContext = canvas.getContext('2d');
    var data = new Uint8ClampedArray(HEAPU8.buffer, bytes, width * height * 4);
    Module.trundleContext.putImageData(new ImageData(data, width, height), 0, 0);
    if (Module['onFrameShown']) Module['onFrameShown']();
});

// Whether the browser lets the page take the whole screen now: only just after the player's key,
// click or tap (its transient activation), or when the page has it already.
EM_JS(int, trundle_full_screen_allowed, (), {
    if (document.fullscreenElement) return 1;
    if (!document.fullscreenEnabled) return 0;
    return !navigator.userActivation || navigator.userActivation.isActive ? 1 : 0;
});

// Runs at each successful mode change. Leaving is asked for only when the page really has the full
// screen, so a plain change of size does nothing here.
EM_JS(void, trundle_full_screen, (int wanted), {
    if (wanted && Module['requestFullScreen']) Module['requestFullScreen']();
    if (!wanted && document.fullscreenElement && document.exitFullscreen) document.exitFullscreen();
});

// Turns the screen's pixels into the canvas's byte order and hands them over in one piece. Without
// a change or a screen it returns at once, so calling it each browser frame costs little.
void WebScreen::ShowIfChanged() {
    if (!screenChanged || screenSurface == nullptr)
        return;
    screenChanged = false;
    const int count = screenSurface->w * screenSurface->h;
    canvasBytes.resize(static_cast<size_t>(count) * 4);
    const SDL_PixelFormat* format = screenSurface->format;
    for (int y = 0; y < screenSurface->h; ++y) {
        // Rows can be read as 32-bit values because SDL_SetVideoMode makes the screen with 32 bits
        // a pixel whatever depth is asked for.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(screenSurface->pixels) +
                                                          y * screenSurface->pitch);
        Uint8* to = canvasBytes.data() + static_cast<size_t>(y) * static_cast<size_t>(screenSurface->w) * 4;
        for (int x = 0; x < screenSurface->w; ++x) {
            const Uint32 pixel = row[x];
            // The screen's channels are full bytes, so the loss needs no handling: 0x00336699
            // gives 0x33, 0x66, 0x99.
            to[0] = static_cast<Uint8>((pixel & format->Rmask) >> format->Rshift);
            to[1] = static_cast<Uint8>((pixel & format->Gmask) >> format->Gshift);
            to[2] = static_cast<Uint8>((pixel & format->Bmask) >> format->Bshift);
            // The screen has no alpha channel and its top byte is usually 0; passed on as it is,
            // that would make the canvas see-through.
            to[3] = 255;
            to += 4;
        }
    }
    trundle_put_frame(canvasBytes.data(), screenSurface->w, screenSurface->h);
}

// Only sets the flag, so many drawings between two browser frames lead to one copy.
void WebScreen::MarkChanged() {
    screenChanged = true;
}

extern "C" {

SDL_Surface* SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 red, Uint32 green,
                                  Uint32 blue, Uint32 alpha) {
    if (width < 0 || height < 0 || (depth != 8 && depth != 16 && depth != 24 && depth != 32)) {
        SDL_SetError("no surface of %d x %d at %d bits", width, height, depth);
        return nullptr;
    }
    auto* surface = static_cast<SDL_Surface*>(std::calloc(1, sizeof(SDL_Surface)));
    surface->format = MakeFormat(depth, red, green, blue, alpha);
    // The caller's alpha and colour key flags are not taken over: blending starts on exactly when
    // there is an alpha mask, and a key comes only through SDL_SetColorKey, which stores its value
    // too.
    surface->flags = (flags & ~static_cast<Uint32>(SDL_SRCALPHA | SDL_SRCCOLORKEY)) | (alpha != 0 ? SDL_SRCALPHA : 0);
    surface->w = width;
    surface->h = height;
    // Rows are padded to four bytes: five pixels of three bytes take 15, so the pitch is 16. Code
    // walking the pixels must step by pitch, not by width.
    surface->pitch = (width * surface->format->BytesPerPixel + 3) & ~3;
    // The pixels start as zeros: black, fully see-through with an alpha channel, index 0 with a
    // palette. A surface of height 0 still gets memory for one row.
    surface->pixels = std::calloc(static_cast<size_t>(surface->pitch) * static_cast<size_t>(std::max(height, 1)), 1);
    surface->clip_rect = SDL_Rect{0, 0, width, height};
    // Must be in place before the surface is blitted or given a key or an alpha, since those go
    // straight through ExtraOf.
    surface->map = reinterpret_cast<SDL_BlitMap*>(new SurfaceExtra());
    surface->refcount = 1;
    return surface;
}

void SDL_FreeSurface(SDL_Surface* surface) {
    // The order matters: the screen is sorted out before the count is lowered, so freeing it
    // leaves its count alone. Other surfaces go only when their last reference does.
    if (surface == nullptr || surface == screenSurface || --surface->refcount > 0)
        return;
    // Made with new, so deleted; the format, palette and pixels below came from calloc and go back
    // with free, the surface itself last because the others are reached through it.
    delete ExtraOf(surface);
    if (surface->format->palette != nullptr) {
        std::free(surface->format->palette->colors);
        std::free(surface->format->palette);
    }
    std::free(surface->format);
    std::free(surface->pixels);
    std::free(surface);
}

// Only counts, since the pixels are in plain memory and can be reached without a lock.
int SDL_LockSurface(SDL_Surface* surface) {
    if (surface == nullptr)
        return -1;
    ++surface->locked;
    return 0;
}

// An unlock without a lock is ignored, so the count does not fall below zero.
void SDL_UnlockSurface(SDL_Surface* surface) {
    if (surface != nullptr && surface->locked > 0)
        --surface->locked;
}

SDL_bool SDL_SetClipRect(SDL_Surface* surface, const SDL_Rect* rect) {
    if (surface == nullptr)
        return SDL_FALSE;
    if (rect == nullptr) {
        surface->clip_rect = SDL_Rect{0, 0, surface->w, surface->h};
        return SDL_TRUE;
    }
    // The rectangle is cut to the surface: x -10 with width 30 becomes 0 to 20, so width 20.
    // Corners are worked out before sizes; otherwise cutting the left side would leave the right
    // one too far out.
    const int left = std::max(rect->x, 0);
    const int top = std::max(rect->y, 0);
    const int right = std::min(rect->x + rect->w, surface->w);
    const int bottom = std::min(rect->y + rect->h, surface->h);
    // A rectangle wholly outside is stored with a size of 0, not refused: SDL_FALSE then means
    // that fills draw nothing until the clip is set again.
    surface->clip_rect = SDL_Rect{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
    return surface->clip_rect.w > 0 && surface->clip_rect.h > 0 ? SDL_TRUE : SDL_FALSE;
}

void SDL_GetClipRect(SDL_Surface* surface, SDL_Rect* rect) {
    if (surface != nullptr && rect != nullptr)
        *rect = surface->clip_rect;
}

int SDL_SetColorKey(SDL_Surface* surface, int flag, Uint32 key) {
    if (surface == nullptr)
        return -1;
    // Any flag but 0 turns the key on. Turning it off leaves the stored value, which LowerBlit
    // then ignores.
    if (flag != 0) {
        surface->flags |= SDL_SRCCOLORKEY;
        ExtraOf(surface)->colourKey = key;
    } else {
        surface->flags &= ~static_cast<Uint32>(SDL_SRCCOLORKEY);
    }
    return 0;
}

int SDL_SetAlpha(SDL_Surface* surface, Uint32 flag, Uint8 alpha) {
    if (surface == nullptr)
        return -1;
    // The flag alone does not make a surface blend: LowerBlit also wants an alpha mask in its
    // format.
    if ((flag & SDL_SRCALPHA) != 0)
        surface->flags |= SDL_SRCALPHA;
    else
        surface->flags &= ~static_cast<Uint32>(SDL_SRCALPHA);
    ExtraOf(surface)->alpha = alpha;
    return 0;
}

// Alpha is given as full, so on a format with an alpha channel the colour comes out opaque, not
// see-through.
Uint32 SDL_MapRGB(const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b) {
    return Compose(format, r, g, b, 255);
}

Uint32 SDL_MapRGBA(const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    return Compose(format, r, g, b, a);
}

// The pointers are written without a check, so all three must be given.
void SDL_GetRGB(Uint32 pixel, const SDL_PixelFormat* format, Uint8* r, Uint8* g, Uint8* b) {
    Uint8 a = 0;
    Decompose(pixel, format, *r, *g, *b, a);
}

void SDL_GetRGBA(Uint32 pixel, const SDL_PixelFormat* format, Uint8* r, Uint8* g, Uint8* b, Uint8* a) {
    Decompose(pixel, format, *r, *g, *b, *a);
}

// Writes the raw colour value without blending, so it must come from SDL_MapRGB or SDL_MapRGBA for
// this surface's format. The caller's rectangle is left as it was.
int SDL_FillRect(SDL_Surface* surface, const SDL_Rect* rect, Uint32 colour) {
    if (surface == nullptr)
        return -1;
    SDL_Rect area = rect != nullptr ? *rect : SDL_Rect{0, 0, surface->w, surface->h};
    const SDL_Rect& clip = surface->clip_rect;
    // The area is cut to the clip rectangle, which itself lies within the surface; that keeps
    // WritePixel in bounds. If they do not meet, the loops run no times and the fill still
    // succeeds.
    const int left = std::max(area.x, clip.x);
    const int top = std::max(area.y, clip.y);
    const int right = std::min(area.x + area.w, clip.x + clip.w);
    const int bottom = std::min(area.y + area.h, clip.y + clip.h);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            WritePixel(surface, x, y, colour);
    if (surface == screenSurface)
        WebScreen::MarkChanged();
    return 0;
}

// Clips and then leaves the pixels to LowerBlit, which checks no bounds of its own. Without a
// source rectangle the whole source is drawn, without a target rectangle at the top left corner.
int SDL_UpperBlit(SDL_Surface* source, const SDL_Rect* sourceRect, SDL_Surface* target, SDL_Rect* targetRect) {
    if (source == nullptr || target == nullptr) {
        SDL_SetError("blit with a missing surface");
        return -1;
    }
    SDL_Rect from = sourceRect != nullptr ? *sourceRect : SDL_Rect{0, 0, static_cast<Uint16>(source->w),
                                                                    static_cast<Uint16>(source->h)};
    // Only the target's position is read; its width and height are results, not limits.
    int toX = targetRect != nullptr ? targetRect->x : 0;
    int toY = targetRect != nullptr ? targetRect->y : 0;
    // Nothing left to draw is no error: the call returns 0 and tells the caller through a size of
    // 0.
    if (!BlitClip::Clip(*source, *target, from, toX, toY)) {
        if (targetRect != nullptr)
            targetRect->w = targetRect->h = 0;
        return 0;
    }
    // The caller's rectangle now says what was really drawn, so code that reuses one for several
    // blits must set its position again each time.
    if (targetRect != nullptr)
        *targetRect = SDL_Rect{static_cast<Sint16>(toX), static_cast<Sint16>(toY), from.w, from.h};
    LowerBlit(source, from, target, toX, toY);
    if (target == screenSurface)
        WebScreen::MarkChanged();
    return 0;
}

// Makes a new surface that the caller must free; the source is the same afterwards.
SDL_Surface* SDL_ConvertSurface(SDL_Surface* source, SDL_PixelFormat* format, Uint32 flags) {
    if (source == nullptr || format == nullptr)
        return nullptr;
    SDL_Surface* copy = SDL_CreateRGBSurface(flags, source->w, source->h, format->BitsPerPixel, format->Rmask,
                                             format->Gmask, format->Bmask, format->Amask);
    if (copy == nullptr)
        return nullptr;
    // The palette has to be there before the pixels are copied: Compose looks for the nearest
    // colour in the copy's own palette, and an all-black one would turn each pixel into index 0.
    if (format->palette != nullptr && copy->format->palette != nullptr)
        std::memcpy(copy->format->palette->colors, format->palette->colors,
                    sizeof(SDL_Color) * static_cast<size_t>(std::min(format->palette->ncolors, 256)));
    // As SDL 1.2: the colours are copied as they are, alpha not applied; a colour key becomes
    // see-through pixels of a copy with an alpha channel.
    const Uint32 kept = source->flags;
    // With the flags off, LowerBlit copies each pixel instead of skipping the key or blending onto
    // the empty copy. They are put back right after.
    source->flags &= ~static_cast<Uint32>(SDL_SRCALPHA | SDL_SRCCOLORKEY);
    LowerBlit(source, SDL_Rect{0, 0, source->w, source->h}, copy, 0, 0);
    source->flags = kept;
    if ((kept & SDL_SRCCOLORKEY) != 0 && copy->format->Amask != 0) {
        // Only the alpha bits are cleared; the key's colour stays in the pixel. The source is read
        // again because the copy's values may be in another layout than the key.
        for (int y = 0; y < source->h; ++y)
            for (int x = 0; x < source->w; ++x)
                if (ReadPixel(source, x, y) == ExtraOf(source)->colourKey)
                    WritePixel(copy, x, y, ReadPixel(copy, x, y) & ~copy->format->Amask);
    } else if ((kept & SDL_SRCCOLORKEY) != 0) {
        SDL_SetColorKey(copy, 1, ExtraOf(source)->colourKey);
    }
    // SDL_CreateRGBSurface turned blending on for any alpha mask; here it stays on only if the
    // caller asked for it in `flags` as well.
    copy->flags = (copy->flags & ~static_cast<Uint32>(SDL_SRCALPHA)) |
                  ((flags & SDL_SRCALPHA) != 0 && copy->format->Amask != 0 ? SDL_SRCALPHA : 0);
    return copy;
}

SDL_Surface* SDL_DisplayFormat(SDL_Surface* source) {
    if (screenSurface == nullptr) {
        SDL_SetError("no video mode set");
        return nullptr;
    }
    // The screen's format has no alpha channel, so the copy is drawn without blending. A null
    // source is turned away by SDL_ConvertSurface.
    return SDL_ConvertSurface(source, screenSurface->format, 0);
}

SDL_Surface* SDL_DisplayFormatAlpha(SDL_Surface* source) {
    if (screenSurface == nullptr || source == nullptr) {
        SDL_SetError("no video mode set");
        return nullptr;
    }
    const SDL_PixelFormat* screen = screenSurface->format;
    // As SDL 1.2: the screen's colour layout where it is of eight-bit channels, with alpha on top.
    SDL_PixelFormat* layout = MakeFormat(32, screen->Rmask, screen->Gmask, screen->Bmask, 0xFF000000u);
    // Only the masks and depth of `layout` are used, so it can be freed at once; a plain free is
    // enough because a 32-bit format has no palette.
    SDL_Surface* copy = SDL_ConvertSurface(source, layout, SDL_SRCALPHA);
    std::free(layout);
    return copy;
}

// The screen is kept at 32 bits and the asked depth ignored. Failures come before anything is
// changed, so after a null result the former screen is still valid and shown.
SDL_Surface* SDL_SetVideoMode(int width, int height, int /*depth*/, Uint32 flags) {
    if (width < 1 || height < 1) {
        SDL_SetError("no video mode of %d x %d", width, height);
        return nullptr;
    }
    // Refused as a display refuses a mode, so that the game stays in its frame and never
    // remembers a choice the browser did not show (a full screen asked for by the address).
    if ((flags & SDL_FULLSCREEN) != 0 && trundle_full_screen_allowed() == 0) {
        SDL_SetError("the browser gives the page the whole screen only just after a key, click or tap");
        return nullptr;
    }
    // A call with the same size, such as a switch to full screen, keeps the surface and its
    // picture. Another size makes a new black one, and pointers to the old screen are then no
    // longer good.
    if (screenSurface == nullptr || screenSurface->w != width || screenSurface->h != height) {
        SDL_Surface* old = screenSurface;
        // Cleared first because SDL_FreeSurface ignores the surface that is the screen; without
        // this the old one would not be freed.
        screenSurface = nullptr;
        SDL_FreeSurface(old);
        screenSurface = SDL_CreateRGBSurface(0, width, height, 32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0);
    }
    screenSurface->flags = (screenSurface->flags & ~static_cast<Uint32>(SDL_FULLSCREEN)) | (flags & SDL_FULLSCREEN);
    trundle_size_canvas(width, height);
    trundle_full_screen((flags & SDL_FULLSCREEN) != 0 ? 1 : 0);
    // A canvas loses its picture when its size is set, so the frame is shown again even if nothing
    // is drawn before the next browser frame.
    WebScreen::MarkChanged();
    return screenSurface;
}

SDL_Surface* SDL_GetVideoSurface(void) {
    return screenSurface;
}

const SDL_VideoInfo* SDL_GetVideoInfo(void) {
    // One shared structure, filled anew at each call: the pointer stays good, but its size changes
    // with later calls. Before the first video mode the size is 0 x 0.
    static SDL_VideoInfo info{};
    info.current_w = screenSurface != nullptr ? screenSurface->w : 0;
    info.current_h = screenSurface != nullptr ? screenSurface->h : 0;
    return &info;
}

// The rectangles are ignored because the whole frame goes to the canvas at once. Updates of other
// surfaces do nothing.
void SDL_UpdateRects(SDL_Surface* surface, int /*count*/, SDL_Rect* /*rects*/) {
    if (surface == screenSurface)
        WebScreen::MarkChanged();
}

void SDL_UpdateRect(SDL_Surface* surface, Sint32 /*x*/, Sint32 /*y*/, Uint32 /*w*/, Uint32 /*h*/) {
    if (surface == screenSurface)
        WebScreen::MarkChanged();
}

// There is no second buffer to swap: what was drawn stays in the surface, and the next pass can
// draw on top of it.
int SDL_Flip(SDL_Surface* surface) {
    if (surface == screenSurface)
        WebScreen::MarkChanged();
    return 0;
}

void SDL_WM_SetIcon(SDL_Surface* /*icon*/, Uint8* /*mask*/) {
    // The page's icon is the page's own.
}

}  // extern "C"

// Pictures: decoded with stb_image into surfaces of the layouts SDL_image gives on the desktop
// (three bytes red, green, blue for pictures without alpha, four with it). The web's data holds
// the desktop's decoding of every JPEG as a lossless picture under the same name, so that the
// pixels are the desktop's to the bit.
namespace {

SDL_Surface* DecodePicture(const unsigned char* bytes, int length) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The last 0 keeps the picture's own number of channels: 1 grey, 2 grey with alpha, 3 colour,
    // 4 colour with alpha.
    unsigned char* decoded = stbi_load_from_memory(bytes, length, &width, &height, &channels, 0);
    if (decoded == nullptr) {
        SDL_SetError("not a picture the page can read");
        return nullptr;
    }
    const bool alpha = channels == 2 || channels == 4;
    // Red has the lowest mask, so the bytes in memory run red, green, blue and alpha, and the loop
    // below can write them one by one.
    SDL_Surface* surface = alpha ? SDL_CreateRGBSurface(0, width, height, 32, 0xFFu, 0xFF00u, 0xFF0000u, 0xFF000000u)
                                 : SDL_CreateRGBSurface(0, width, height, 24, 0xFFu, 0xFF00u, 0xFF0000u, 0);
    // If no surface could be made, the copying is skipped but the decoded pixels are still freed
    // below.
    if (surface != nullptr) {
        for (int y = 0; y < height; ++y) {
            auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < width; ++x) {
                // Decoded rows have no padding, the surface's do: with five pixels of three
                // channels, row 1 starts at byte 15 here and at byte 16 in the surface.
                const unsigned char* from = decoded + (static_cast<size_t>(y) * width + x) * channels;
                const bool grey = channels <= 2;
                Uint8* to = row + x * (alpha ? 4 : 3);
                to[0] = from[0];
                // A grey picture has one brightness value, repeated for green and blue; from[1]
                // would be its alpha or the next pixel.
                to[1] = grey ? from[0] : from[1];
                to[2] = grey ? from[0] : from[2];
                // Alpha is the last channel: index 1 of two or index 3 of four.
                if (alpha)
                    to[3] = from[channels - 1];
            }
        }
    }
    stbi_image_free(decoded);
    return surface;
}

}  // namespace

extern "C" {

// The type is not used, as stb_image tells the format from the bytes. The stream is let go whether
// or not the picture could be read, so a caller passing `freeSource` must not free it again.
SDL_Surface* IMG_LoadTyped_RW(SDL_RWops* source, int freeSource, char* /*type*/) {
    std::string bytes;
    SDL_Surface* picture = WebStreams::Bytes(source, bytes)
                               ? DecodePicture(reinterpret_cast<const unsigned char*>(bytes.data()),
                                               static_cast<int>(bytes.size()))
                               : nullptr;
    if (freeSource != 0)
        WebStreams::Free(source);
    return picture;
}

SDL_Surface* IMG_Load_RW(SDL_RWops* source, int freeSource) {
    return IMG_LoadTyped_RW(source, freeSource, nullptr);
}

SDL_Surface* IMG_Load(const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        SDL_SetError("%s cannot be opened", path);
        return nullptr;
    }
    std::string bytes;
    char buffer[65536];
    // Reads in pieces until nothing more comes, so the file's length need not be known first.
    for (size_t read = 0; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, read);
    std::fclose(file);
    return DecodePicture(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
}

}  // extern "C"
