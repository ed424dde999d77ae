// The replay file: written and read back unchanged, read forgivingly where nothing is lost, and
// every damaged, truncated, newer or oversized file refused with a message saying what is wrong.
#include "game/Replay.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const std::string Header = "trundlebeak replay\nversion 1\n";
// The order is the one Replay::Text() writes, because a test compares its output with Good
// character for character. The game lasts 600 - 100 = 500 ms.
const std::string Fields = "game 1.0.0\nseed 42\nstart 100\nend 600\nname kiwi7\nscore 12\nlevel 1\n"
                           "saved 2026-12-17T15:30:12Z\n";
// The count must equal the number of lines after it. The clocks lie after the start at 100 and no
// later than the end at 600, and they may repeat, as 110 does, but not go back. A pause names no
// key.
const std::string Events = "events 4\n110 press right\n110 press space\n200 release right\n300 pause\n";
// Strings at namespace scope are built in the order they stand in the file, so this must stay
// below the three it joins.
const std::string Good = Header + Fields + Events;

// A wrong refusal is reported with the parser's message and the whole text, but does not stop the
// test: the caller still gets a Replay, in whatever state Parse left it.
Replay Parsed(const std::string& text, Replay::Refusal expected = Replay::Refusal::None) {
    Replay replay;
    std::string message;
    EXPECT_EQ(Replay::Parse(text, replay, message), expected) << message << "\n" << text;
    return replay;
}

std::string WithCrLf(const std::string& text) {
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

// Changes the first occurrence only, in its own copy of the text. When `what` is absent the test
// fails and the text comes back as it was, since replace() at npos would throw; this catches a
// case whose pattern no longer occurs in Good and which would otherwise test an undamaged file.
std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    const size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    return at == std::string::npos ? text : text.replace(at, what.size(), with);
}

}  // namespace

// Goes round in both directions: Good is parsed and written again as the same text, then a Replay
// at its upper limits is written and parsed again as an equal one.
TEST(ReplayFile, IsWrittenInItsLayoutAndReadBackUnchanged) {
    const Replay replay = Parsed(Good);
    EXPECT_EQ(replay.gameVersion, "1.0.0");
    EXPECT_EQ(replay.seed, 42u);
    EXPECT_EQ(replay.startClock, 100);
    EXPECT_EQ(replay.endClock, 600);
    EXPECT_EQ(replay.name, "kiwi7");
    EXPECT_EQ(replay.score, 12);
    EXPECT_EQ(replay.level, 1);
    EXPECT_EQ(replay.saved, "2026-12-17T15:30:12Z");
    // The pause line has no key, yet its event is expected with Input::Left, the same value the
    // recorder's tests expect for a pause.
    const std::vector<Replay::Event> events{{110, Replay::Action::Press, Replay::Input::Right},
                                            {110, Replay::Action::Press, Replay::Input::Space},
                                            {200, Replay::Action::Release, Replay::Input::Right},
                                            {300, Replay::Action::Pause, Replay::Input::Left}};
    EXPECT_EQ(replay.events, events);
    EXPECT_EQ(replay.Text(), Good);

    // The extremes of every number, and the fields a replay may leave out.
    Replay extreme;
    extreme.seed = 4294967295u;
    extreme.startClock = Replay::MaxStartClock;
    extreme.endClock = Replay::MaxStartClock + Replay::MaxGameTime;
    extreme.score = 2147483647;
    extreme.level = 2147483647;
    // An event in the very last step is valid: its clock may equal the end, while the start clock
    // itself is refused in the damaged cases below. The name, game version and saved time stay
    // unset here, so this also shows that a Replay without them can be written and read back.
    extreme.events = {{extreme.endClock, Replay::Action::Press, Replay::Input::Left}};
    EXPECT_TRUE(Parsed(extreme.Text()) == extreme) << extreme.Text();
}

TEST(ReplayFile, IsReadForgivinglyWhereNothingIsLost) {
    // Each text must give a Replay equal to the one from Good. The second moves the seed to just
    // after the header, with a tab and extra blanks, and puts a comment in its old place, so the
    // seed is still given once.
    const std::string cases[] = {
        // CR-LF line ends and a byte-order mark, as some editors leave them.
        "\xEF\xBB\xBF" + WithCrLf(Good),
        // Comments, blank lines, blanks around words and between them.
        "# kept by hand\n\n" + Header + "  seed\t 42  \n" + Replaced(Fields, "seed 42\n", "\n# a comment\n") +
            Replaced(Events, "200 release right", "200   release   right"),
        // Fields in another order; a field this game does not know.
        Header + "level 1\nscore 12\nname kiwi7\nsaved 2026-12-17T15:30:12Z\nend 600\nstart 100\nseed 42\n"
            "game 1.0.0\nweather-report sunny all day\n" + Events,
    };
    const Replay good = Parsed(Good);
    for (const std::string& text : cases)
        EXPECT_TRUE(Parsed(text) == good) << text;

    // Without the fields only people read, and without any event.
    const Replay bare = Parsed(Header + "seed 1\nstart 0\nend 10\nscore 0\nlevel 1\nevents 0\n");
    // Left-out text fields come back empty instead of causing a refusal. The same sample shows
    // that a game of 10 ms and an event count of 0 with no lines after it are accepted.
    EXPECT_EQ(bare.name, "");
    EXPECT_EQ(bare.gameVersion, "");
    EXPECT_TRUE(bare.events.empty());
}

TEST(ReplayFile, EveryDamagedTruncatedNewerOrOversizedFileIsRefusedWithWhatIsWrong) {
    using R = Replay::Refusal;
    struct Case {
        std::string text;
        R refusal;
        std::string message;  // the start of the message
    };
    const std::string lastLineCut = Good.substr(0, Good.size() - std::string("300 pause\n").size());
    const Case cases[] = {
        {"", R::Damaged, "empty: not a replay file"},
        {"\n\n# nothing\n", R::Damaged, "empty: not a replay file"},
        {"trundlebeak high scores\nversion 1\n", R::Damaged, "not a replay file"},
        {"trund\n120\n", R::Damaged, "not a replay file"},
        {Replaced(Good, "version 1", "version 2"), R::Newer, "written in replay format 2, newer than this game reads (1)"},
        {Replaced(Good, "version 1", "version 9999999999"), R::Newer, "written in replay format 9999999999"},
        {Replaced(Good, "version 1\n", ""), R::Damaged, "line 2: no replay format version"},
        {Replaced(Good, "version 1", "version 0"), R::Damaged, "line 2: no replay format version"},
        {Replaced(Good, "version 1", "version one"), R::Damaged, "line 2: no replay format version"},
        {Header, R::Damaged, "truncated: the header ends before its 'events' line"},
        {Header + Fields, R::Damaged, "truncated: the header ends before its 'events' line"},
        {lastLineCut, R::Damaged, "truncated: 4 events announced, 3 found"},
        {lastLineCut + "300 pau", R::Damaged, "line 15: unknown event 'pau'"},
        {lastLineCut.substr(0, lastLineCut.size() - 3), R::Damaged, "line 14: unknown key 'rig'"},
        {Replaced(Good, "seed 42\n", ""), R::Damaged, "no 'seed' line before the events"},
        {Replaced(Good, "end 600\n", ""), R::Damaged, "no 'end' line before the events"},
        {Replaced(Good, "level 1\n", ""), R::Damaged, "no 'level' line before the events"},
        {Replaced(Good, "seed 42\n", "seed 42\nseed 43\n"), R::Damaged, "line 5: 'seed' given twice"},
        {Replaced(Good, "name kiwi7\n", "name kiwi7\nname kiwi8\n"), R::Damaged, "line 8: 'name' given twice"},
        {Replaced(Good, "seed 42", "seed 4294967296"), R::Damaged, "line 4: 'seed' is not a number from 0 to 4294967295"},
        {Replaced(Good, "seed 42", "seed -1"), R::Damaged, "line 4: 'seed' is not a number"},
        {Replaced(Good, "seed 42", "seed 4 2"), R::Damaged, "line 4: 'seed' is not a number"},
        {Replaced(Good, "score 12", "score 2147483648"), R::Damaged, "line 8: 'score' is not a number"},
        {Replaced(Good, "level 1", "level 0"), R::Damaged, "line 9: 'level' is not a number from 1"},
        {Replaced(Good, "start 100", "start 2000000001"), R::Damaged, "line 5: 'start' is not a number"},
        {Replaced(Good, "end 600", "end 605"), R::Damaged, "the game lasts 505 ms"},
        {Replaced(Good, "end 600", "end 100"), R::Damaged, "the game lasts 0 ms"},
        {Replaced(Good, "end 600", "end 50"), R::Damaged, "the game lasts -50 ms"},
        {Replaced(Good, "end 600", "end " + std::to_string(100 + Replay::MaxGameTime + 10)), R::Damaged,
         "the game lasts 7200010 ms"},
        {Replaced(Good, "name kiwi7", "name kiwi 7"), R::Damaged, "line 7: 'name' must be 1 to 19 plain characters without spaces"},
        {Replaced(Good, "name kiwi7", "name " + std::string(20, 'k')), R::Damaged, "line 7: 'name' must be 1 to 19"},
        {Replaced(Good, "name kiwi7", "name kiw\xC3\xA9"), R::Damaged, "line 7: 'name' must be 1 to 19"},
        {Replaced(Good, "game 1.0.0", "game"), R::Damaged, "line 3: 'game' must be 1 to 40 plain characters"},
        {Replaced(Good, "seed 42", "Seed 42"), R::Damaged, "line 4: 'Seed' is not a header field"},
        {Replaced(Good, "seed 42", "seed 4\x01"), R::Damaged, "line 4: a control character"},
        {Replaced(Good, "seed 42", std::string("seed 4\0 2", 9)), R::Damaged, "line 4: a control character"},
        {Replaced(Good, "events 4", "events four"), R::Damaged, "line 11: the number of events is not a number"},
        {Replaced(Good, "events 4", "events 100001"), R::TooLarge, "line 11: 100001 events, more than a replay may hold (100000)"},
        {Replaced(Good, "events 4", "events 3"), R::Damaged, "line 15: more than the 3 events announced"},
        {Replaced(Good, "110 press right", "100 press right"), R::Damaged, "line 12: the clock 100 is not a step of the game"},
        {Replaced(Good, "110 press right", "115 press right"), R::Damaged, "line 12: the clock 115 is not a step"},
        {Replaced(Good, "300 pause", "610 pause"), R::Damaged, "line 15: the clock 610 is not a step"},
        {Replaced(Good, "200 release right", "100 release right"), R::Damaged, "line 14: the clock 100 is not a step"},
        {Replaced(Good, "300 pause", "190 pause"), R::Damaged, "line 15: the clock goes back"},
        {Replaced(Good, "110 press space", "110 press up"), R::Damaged, "line 13: unknown key 'up' (left, right and space are known)"},
        {Replaced(Good, "110 press space", "110 press"), R::Damaged, "line 13: unknown key ''"},
        {Replaced(Good, "110 press space", "110 jump space"), R::Damaged, "line 13: unknown event 'jump space'"},
        {Replaced(Good, "110 press space", "110 pause space"), R::Damaged, "line 13: unknown event 'pause space'"},
        {Replaced(Good, "110 press space", "press space"), R::Damaged, "line 13: an event without its game clock"},
        {Replaced(Good, "110 press space", "99999999999 press space"), R::Damaged, "line 13: an event without"},
        {Good + "# fine\n\n", R::None, ""},
        {Good + "700 press left\n", R::Damaged, "line 16: more than the 4 events announced"},
        {Good + std::string(Replay::MaxFileSize - Good.size() + 1, ' '), R::TooLarge, "larger than a replay may be"},
    };
    // Failures print just the first 300 characters of the text, because the padded case is larger
    // than 4 MiB.
    for (const Case& c : cases) {
        Replay replay;
        std::string message;
        EXPECT_EQ(Replay::Parse(c.text, replay, message), c.refusal) << c.text.substr(0, 300);
        // Compares only as much of the message as the case gives, so a case may leave out the
        // rest. A message shorter than expected still fails, as substr() then returns all of it.
        // An empty expectation matches anything here, which the next check makes up for.
        EXPECT_EQ(message.substr(0, c.message.size()), c.message) << c.text.substr(0, 300);
        // Fewer than 1 character means that an accepted file must leave the message empty; a
        // refusal has to stay below 160.
        EXPECT_LT(message.size(), c.refusal == R::None ? 1u : 160u) << message;
    }
}

// Whatever is at the path, the file is read without waiting and never past the bound.
TEST(ReplayFile, IsLoadedOnlyFromARegularFileOfAtMostItsSize) {
    // The files are made under folder.Path() but loaded by bare name, so this relies on the work
    // folder being the current directory while `folder` lives.
    WorkFolder folder;
    folder.WriteFile("good.replay", Good);
    // Nobody ever writes to this pipe. A plain blocking open for reading would wait for a writer
    // and hang the test instead of failing it.
    ASSERT_EQ(mkfifo((folder.Path() + "/pipe.replay").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((folder.Path() + "/folder.replay").c_str(), 0700), 0);
    folder.WriteFile("huge.replay", Good);
    // The file still begins with the valid text of Good, so its size is what has to get it
    // refused: 1073741824 bytes against a bound of 4194304.
    ASSERT_EQ(truncate((folder.Path() + "/huge.replay").c_str(), 1L << 30), 0);  // 1 GiB, mostly holes
    struct Case {
        const char* name;
        Replay::Refusal refusal;
        std::string message;
    };
    const Case cases[] = {
        {"good.replay", Replay::Refusal::None, ""},
        {"missing.replay", Replay::Refusal::Unreadable, "cannot be read: No such file or directory"},
        {"pipe.replay", Replay::Refusal::Unreadable, "cannot be read: not a regular file"},
        {"folder.replay", Replay::Refusal::Unreadable, "cannot be read: not a regular file"},
        {"huge.replay", Replay::Refusal::TooLarge, "larger than a replay may be (4194304 bytes)"},
    };
    for (const Case& c : cases) {
        Replay replay;
        std::string message;
        EXPECT_EQ(Replay::Load(c.name, replay, message), c.refusal) << c.name;
        // Here the whole message is compared, not just its start, so the good file must leave it
        // empty.
        EXPECT_EQ(message, c.message) << c.name;
    }
}
