// The font cache: one entry per path and size, deferred opening, growth, release and messages.
#include "engine/video/FontCache.h"
#include "tests/engine/EngineTestFixtures.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace enginetest;

// SDL_ttf is up for each test (and shut after the test's caches are gone); assets/font.ttf is
// a real TrueType font.
class FontCacheTest : public testing::Test {
protected:
    // GoogleTest runs TearDown even after a skip here, so TTF_Init is still paired with TTF_Quit
    // when no font is found.
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        font = CopyFontInto(folder);
        if (font.empty())
            GTEST_SKIP() << "no TrueType font on this system";
    }
    void TearDown() override { TTF_Quit(); }

    static void StartCapture() { testing::internal::CaptureStdout(); }
    // Ends the capture begun by StartCapture, so the two must alternate. The flush brings text
    // still in the C library's buffer into the capture before it is read.
    static std::string Captured() {
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    WorkFolder folder;
    // Relative, like the other paths in these tests, and left empty by SetUp when there is no font
    // to copy.
    std::string font;  // "assets/font.ttf"
};

TEST_F(FontCacheTest, StartsEmptyWithTwentySlotsAndNotReady) {
    FontCache cache;
    EXPECT_EQ(cache.GetCount(), 0);
    EXPECT_EQ(cache.GetCapacity(), 20);
    EXPECT_FALSE(cache.IsReady());
}

TEST_F(FontCacheTest, ARequestBeforeOpenAllIsOpenedByOpenAll) {
    FontCache cache;
    StartCapture();
    FontEntry* entry = cache.GetFont(font.c_str(), 12);
    // The failure line appears although the file exists: until OpenAll has run, a request only
    // creates the entry and leaves its handle null.
    EXPECT_EQ(Captured(), "Loading font: 12 point " + font + "\nFont loading failed.\n");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->handle, nullptr);

    StartCapture();
    cache.OpenAll();
    EXPECT_EQ(Captured(), "");
    EXPECT_TRUE(cache.IsReady());
    // OpenAll fills in the entry already handed out, so a caller that kept the pointer gets its
    // font without asking again.
    EXPECT_NE(entry->handle, nullptr);

    StartCapture();
    EXPECT_EQ(cache.GetFont(font.c_str(), 12), entry);
    EXPECT_EQ(Captured(), "");
    EXPECT_EQ(cache.GetCount(), 1);
}

TEST_F(FontCacheTest, OneEntryPerExactPathAndSize) {
    struct Request {
        std::string path;
        int size;
        // A new entry must carry the next unused index, because the loop below recognises it by
        // that.
        int entry;   // index of the entry it must return, in order of creation
        bool opens;  // a new entry whose font opens (only checked for new entries)
    };
    const std::vector<Request> requests{
        {font, 14, 0, true},
        {font, 14, 0, true},
        {font, 50, 1, true},
        {"./" + font, 14, 2, true},          // another string naming the same file
        {"assets/FONT.TTF", 14, 3, false},   // paths compare case-sensitively
        {font, 50, 1, true},
        {"./" + font, 14, 2, true},
        {font, 11, 4, true},
    };
    FontCache cache;
    cache.OpenAll();
    std::vector<FontEntry*> entries;
    for (const Request& r : requests) {
        const std::string label = r.path + " at " + std::to_string(r.size);
        StartCapture();
        FontEntry* entry = cache.GetFont(r.path.c_str(), r.size);
        const std::string output = Captured();
        ASSERT_NE(entry, nullptr) << label;
        // An index equal to the number of entries seen so far means a new one. The first request
        // has index 0 with none seen, so it is new; the second has index 0 with one seen, so it
        // must return that same pointer silently.
        if (r.entry == static_cast<int>(entries.size())) {
            entries.push_back(entry);
            const std::string loading = "Loading font: " + std::to_string(r.size) + " point " + r.path + "\n";
            EXPECT_EQ(output, r.opens ? loading : loading + "Font loading failed.\n") << label;
            EXPECT_EQ(entry->handle != nullptr, r.opens) << label;
            EXPECT_EQ(entry->path, r.path) << label;
            EXPECT_EQ(entry->pointSize, r.size) << label;
        } else {
            EXPECT_EQ(entry, entries[static_cast<size_t>(r.entry)]) << label;
            EXPECT_EQ(output, "") << label;
        }
    }
    // Eight requests, three of them repeats, leave five entries.
    EXPECT_EQ(cache.GetCount(), 5);
    // Each entry has a font of its own.
    EXPECT_NE(entries[0]->handle, entries[1]->handle);
    // Entries 0 and 2 name the same file at the same size through different strings, and still do
    // not share a handle.
    EXPECT_NE(entries[0]->handle, entries[2]->handle);
    EXPECT_NE(entries[1]->handle, entries[4]->handle);
}

TEST_F(FontCacheTest, KeepsItsOwnCopyOfThePath) {
    FontCache cache;
    cache.OpenAll();
    char buffer[64] = {};
    std::snprintf(buffer, sizeof buffer, "%s", font.c_str());
    FontEntry* entry = cache.GetFont(buffer, 16);
    // Overwrites the caller's buffer but keeps its final zero byte, so an entry that merely
    // pointed into it would now read as a row of x's.
    std::memset(buffer, 'x', sizeof buffer - 1);
    EXPECT_EQ(entry->path, font);
    EXPECT_EQ(cache.GetFont(font.c_str(), 16), entry);
}

TEST_F(FontCacheTest, AFontThatCannotOpenIsReportedOnceAndTriedAgainByOpenAll) {
    FontCache cache;
    cache.OpenAll();
    StartCapture();
    FontEntry* entry = cache.GetFont("assets/late.ttf", 20);
    EXPECT_EQ(Captured(), "Loading font: 20 point assets/late.ttf\nFont loading failed.\n");
    EXPECT_EQ(entry->handle, nullptr);

    StartCapture();
    // An entry whose font failed is still found by path and size; asking again neither adds a
    // second one nor repeats the message.
    EXPECT_EQ(cache.GetFont("assets/late.ttf", 20), entry);
    // OpenAll tries the missing file again, but without printing anything.
    cache.OpenAll();
    EXPECT_EQ(Captured(), "");
    EXPECT_EQ(entry->handle, nullptr);

    std::filesystem::copy_file(font, "assets/late.ttf");
    // A later OpenAll is not a no-op: it opens entries that still have no handle, here because the
    // file has appeared in the meantime.
    cache.OpenAll();
    EXPECT_NE(entry->handle, nullptr);
}

TEST_F(FontCacheTest, ANullPathGivesAnEntryWithoutFont) {
    FontCache cache;
    cache.OpenAll();
    StartCapture();
    FontEntry* entry = cache.GetFont(nullptr, 10);
    // The null path is printed and stored as an empty string, which leaves nothing between "point
    // " and the line break.
    EXPECT_EQ(Captured(), "Loading font: 10 point \nFont loading failed.\n");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->handle, nullptr);
    EXPECT_EQ(entry->path, "");
    // A second null request must match the stored empty path instead of adding another entry.
    EXPECT_EQ(cache.GetFont(nullptr, 10), entry);
}

TEST_F(FontCacheTest, DestroyingClosesTheOpenFontsInOrderWithAMessageEach) {
    // Held by pointer so that reset can run the destructor while the output is being captured.
    auto cache = std::make_unique<FontCache>();
    cache->OpenAll();
    cache->GetFont(font.c_str(), 14);
    cache->GetFont("assets/missing.ttf", 14);
    cache->GetFont(font.c_str(), 50);
    cache->GetFont(font.c_str(), 11);
    StartCapture();
    cache.reset();
    // The order is that of the requests, 14, 50, 11, not that of the sizes, and the entry that
    // never opened is passed over without a message.
    EXPECT_EQ(Captured(), "Free font: 14 point " + font + "\nFree font: 50 point " + font +
                              "\nFree font: 11 point " + font + "\n");
}

TEST_F(FontCacheTest, DestroyingACacheWhoseFontsAllFailedPrintsNothing) {
    auto cache = std::make_unique<FontCache>();
    // Even the real font has no handle here, so the destructor finds nothing to close for either
    // entry.
    cache->GetFont(font.c_str(), 14);  // before OpenAll: not opened
    cache->GetFont("assets/missing.ttf", 14);
    StartCapture();
    cache.reset();
    EXPECT_EQ(Captured(), "");
}

TEST_F(FontCacheTest, GrowsByTenSlotsAndEntriesKeepTheirAddresses) {
    FontCache cache;
    cache.OpenAll();
    std::vector<FontEntry*> entries;
    // Swallows the loading messages of the 31 new fonts; the text is dropped below, where Captured
    // only ends the capture.
    StartCapture();
    for (int size = 1; size <= 31; ++size) {
        entries.push_back(cache.GetFont(font.c_str(), size));
        // Growth happens only when a request finds no free slot: the 20th entry still fits into
        // 20, the 21st brings 30 and the 31st brings 40.
        const int expectedCapacity = size <= 20 ? 20 : size <= 30 ? 30 : 40;
        EXPECT_EQ(cache.GetCapacity(), expectedCapacity) << "after " << size << " entries";
        EXPECT_EQ(cache.GetCount(), size);
    }
    Captured();
    // Runs after both growths, so a pointer handed out before them must still be the one the cache
    // returns, with its size, path and font intact.
    for (int size = 1; size <= 31; ++size) {
        FontEntry* entry = entries[static_cast<size_t>(size - 1)];
        EXPECT_EQ(cache.GetFont(font.c_str(), size), entry) << size << " point";
        EXPECT_EQ(entry->pointSize, size);
        EXPECT_EQ(entry->path, font);
        EXPECT_NE(entry->handle, nullptr);
    }
}
