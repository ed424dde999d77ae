// The font cache: every font the program asked for, opened once per file path and point size.
#pragma once

#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <vector>

// One font request: a file path at a point size, and the font once it could be opened.
class FontEntry {
public:
    FontEntry(const char* fontPath, int size, const char* name)
        : path(fontPath), shownName(name), pointSize(size) {}

    TTF_Font* handle = nullptr;  // the open font; null while not opened (not yet, or it failed)
    std::string bytes;           // the font file's bytes, which the open font reads from
    bool refusalReported = false;  // the file was refused (not a regular file, too large) and said so
    std::string path;            // the entry's own copy of the file path
    std::string shownName;       // the file's name in the cache's messages
    int pointSize = 0;
};

// Owns its entries and their fonts. Entries are never moved or removed while the cache lives,
// so a FontEntry pointer handed out stays valid until the cache is destroyed.
class FontCache {
public:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The entry for this path and size, created (and opened, once the cache is ready) on the
    // first request. Never null; a font that could not be opened has a null handle. A null path
    // counts as the empty path. Messages name the file `shownName`, or its path when that is null.
    FontEntry* GetFont(const char* path, int size, const char* shownName = nullptr);

    // Marks the cache ready (SDL_ttf is up) and opens every entry that has no font yet.
    void OpenAll();

    int GetCount() const { return count; }
    int GetCapacity() const { return capacity; }
    bool IsReady() const { return ready; }

private:
    // Opens the entry's font from its file's bytes: only a regular file of at most
    // SmallFileReader::DataFileLimit bytes, read without blocking; a refused one is named once
    // on standard error. The handle stays null on failure.
    static void Open(FontEntry& entry);

    int count = 0;       // entries in use
    int capacity = 20;   // slots reserved; grows by 10 when full
    std::vector<std::unique_ptr<FontEntry>> entries;  // in the order first asked for
    bool ready = false;  // SDL_ttf is initialised: new entries are opened at once
};
