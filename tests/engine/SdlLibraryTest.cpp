// Which SDL 1.2 library the tests run with. The test command runs the suite with the classic
// library and again with sdl12-compat (SDL 1.2's interface on SDL 2), naming the one it means in
// TRUNDLE_EXPECT_SDL ("classic" or "compat"): a run that silently used the other would prove
// nothing about it.
#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(SdlLibrary, IsTheOneTheTestRunNames) {
    const char* expected = std::getenv("TRUNDLE_EXPECT_SDL");
    if (expected == nullptr || expected[0] == '\0')
        GTEST_SKIP() << "TRUNDLE_EXPECT_SDL names no library";
    const SDL_version* linked = SDL_Linked_Version();
    ASSERT_NE(linked, nullptr);
    const std::string version = std::to_string(linked->major) + "." + std::to_string(linked->minor) + "." +
                                std::to_string(linked->patch);
    ASSERT_EQ(linked->major, 1) << version;
    ASSERT_EQ(linked->minor, 2) << version;
    // sdl12-compat numbers its releases from 1.2.50 on; the classic library ended at 1.2.15.
    const std::string library = expected;
    if (library == "compat")
        EXPECT_GE(linked->patch, 50) << "running with " << version << ", not sdl12-compat";
    else if (library == "classic")
        EXPECT_LT(linked->patch, 50) << "running with " << version << ", not the classic SDL 1.2";
    else
        FAIL() << "TRUNDLE_EXPECT_SDL is \"" << library << "\", neither classic nor compat";
}
