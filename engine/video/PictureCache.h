// Pictures decoded once per process and shared, as reference-counted SDL surfaces, by their users.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

// Every user of a picture holds one reference to its surface (SDL counts them in the surface's
// `refcount`) and gives it back with SDL_FreeSurface, exactly as if it had loaded the picture
// itself. The cache holds one more reference of its own to every picture it made, so that the
// pictures of a play field stay decoded between games; a picture is freed when its last holder
// lets go, the cache's own references going with Clear or at the end of the process.
//
// Pictures are keyed by the file itself (its device and inode, so any spelling of its path and
// any working directory lead to the same picture) and their form; the display forms also by the
// pixel format of the window they were made for. Every request looks at the file first (one
// stat): a file that is missing or cannot be read fails exactly as a direct load would and is
// never remembered as missing, and a file whose size or modification or change time differs from
// when it was decoded is decoded again. Pictures of files removed or replaced since stay with
// the cache until Clear.
class PictureCache {
public:
    enum Form : int {
        AsLoaded = 0,      // as SDL_image decodes it
        Display = 1,       // SDL_DisplayFormat: the window's format, no alpha channel
        DisplayAlpha = 2,  // SDL_DisplayFormatAlpha: the window's format with an alpha channel
        Argb32 = 3,        // 32-bit 0xAARRGGBB made by a plain blit onto a zero-filled copy: see-through
                           // pixels blend onto black, and the alpha byte of a picture with an
                           // alpha channel stays 0
    };

    // The process's cache, used by every SpriteSurface and PixelImage.
    static PictureCache& Shared();

    PictureCache() = default;
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // A new reference to the picture in the file at `path` (anything IMG_Load reads), in `form`.
    // The caller owns the reference and gives it back with SDL_FreeSurface. The surface is
    // shared: its users may blit from it but must leave its pixels and settings as they are.
    // Null when the file cannot be read or converted (the display forms need the video mode
    // set); a file that is not a regular one (a pipe is never waited for) or is larger than
    // SmallFileReader::DataFileLimit is refused with one line on standard error.
    SDL_Surface* Acquire(const char* path, Form form);
    // A new reference to `loaded` in `form`, made from that very picture (never from a second
    // read of its file). Shared with every other user when `loaded` is a picture this cache holds
    // as loaded; otherwise a converted copy of the caller's own. Null when it cannot be converted.
    SDL_Surface* AcquireConverted(SDL_Surface* loaded, Form form);

    // Drops the cache's own references; pictures still in use live on with their users.
    void Clear();

    int GetCount() const { return static_cast<int>(entries.size()); }
    // Files decoded by this cache since it was made (failed attempts included).
    int GetDecodeCount() const { return decodeCount; }
    // Whether the cache holds a picture of the file as it is now, in that form (for any window).
    bool Holds(const char* path, Form form) const;

private:
    // Which file, and which version of its content.
    struct FileState {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modified = 0;  // ns since the epoch
        std::int64_t changed = 0;   // ns since the epoch
        bool SameContent(const FileState& other) const {
            return size == other.size && modified == other.modified && changed == other.changed;
        }
    };
    struct Key {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        int form = AsLoaded;
        Uint8 bitsPerPixel = 0;  // of the window, for the display forms; 0 for the others
        Uint32 redMask = 0;
        Uint32 greenMask = 0;
        Uint32 blueMask = 0;
        bool operator<(const Key& other) const;
    };
    struct Entry {
        SDL_Surface* surface = nullptr;  // the cache's own reference
        FileState file;
    };

    // False when the path names no readable regular file.
    static bool ReadFileState(const char* path, FileState& state);
    // The picture in the file at `path`, decoded from its bytes (one reference, the caller's):
    // only a regular file of at most SmallFileReader::DataFileLimit bytes, read without blocking.
    // Null when the file is missing, cannot be decoded or is refused; a refused file is named on
    // one line of standard error, once per path.
    SDL_Surface* Decode(const char* path);
    // A new picture (one reference, the caller's) made from the loaded one in the form.
    static SDL_Surface* Convert(SDL_Surface* loaded, Form form);
    SDL_Surface* AcquireLoaded(const char* path, const FileState& file);
    void Store(const Key& key, SDL_Surface* surface, const FileState& file);
    // The file's picture in a display or pixel form: the cached one, or one converted from the
    // picture `loadedPicture` gives (a new reference to it) and then kept.
    SDL_Surface* AcquireForm(const FileState& file, Form form,
                             const std::function<SDL_Surface*()>& loadedPicture);
    // Drops the cache's references to every form of the file.
    void Forget(const FileState& file);
    // The key of `form` for the file, with the window's format for the display forms; false when
    // a display form is asked for without a window.
    static bool FormKey(const FileState& file, Form form, Key& key);

    std::map<Key, Entry> entries;
    int decodeCount = 0;
    std::set<std::string> refused;  // paths whose refusal has been reported
};
