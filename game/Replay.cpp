// The replay file's text: written in one fixed layout, read line by line with every value checked.
#include "game/Replay.h"

#include "scores/ReplayFolder.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>

#ifndef TRUNDLE_VERSION
// Taken only when the build passes no version of its own, so that BuildVersion has a text to
// return either way.
#define TRUNDLE_VERSION "0"
#endif

namespace {

using Refusal = Replay::Refusal;

// Every replay the game may write must be one it can read: the longest event line is
// "2007200000 release right\n", 25 bytes, and the header takes far less than a kilobyte.
static_assert(static_cast<size_t>(Replay::MaxEvents) * 25 + 1024 <= Replay::MaxFileSize,
              "the largest replay written must fit in what the reader reads");

// One meaningful line of the file: its number (from 1) and its text without the spaces around it.
struct Line {
    int number = 0;
    // A view into the bytes the LineReader was given, not a copy: it holds only as long as they
    // do.
    std::string_view text;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Carriage returns go as well, so a file with CR LF line ends reads like one with LF alone. One in
// the middle of a line stays and is refused by LineReader::Next as a control character.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (IsBlank(text.front()) || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Splits a line into its first word and the rest (without the blanks between).
void SplitWord(std::string_view text, std::string_view& word, std::string_view& rest) {
    // Without a blank the whole text is the word and the rest is empty: "pause" gives "pause" and
    // "", while "press   left" gives "press" and "left".
    size_t end = 0;
    while (end < text.size() && !IsBlank(text[end]))
        ++end;
    word = text.substr(0, end);
    rest = Trimmed(text.substr(end));
}

// A whole number of at most ten decimal digits, no sign, within [low, high].
bool ReadNumber(std::string_view text, long long low, long long high, long long& value) {
    // Ten digits stay below 10^10, so the sum cannot overflow a long long before the range is
    // tested. Leading zeros count towards the ten. `value` is written only on success.
    if (text.empty() || text.size() > 10)
        return false;
    long long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    if (number < low || number > high)
        return false;
    value = number;
    return true;
}

// Printable ASCII only; spaces allowed when `spaces`.
bool IsPlain(std::string_view text, bool spaces) {
    // An empty text passes, so the caller tests for that itself. The cast matters where char is
    // signed: bytes from 0x80 up would otherwise be negative. A tab is refused even when spaces
    // are allowed.
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u > 0x7E || u < 0x20 || (!spaces && u == 0x20))
            return false;
    }
    return true;
}

// Decides whether an unknown header line is passed over or damages the file: "frame-rate 60" is
// skipped, "Seed 5" is refused for its capital.
bool IsFieldName(std::string_view word) {
    if (word.empty() || word.size() > 32 || word[0] < 'a' || word[0] > 'z')
        return false;
    for (char c : word)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

std::string Quoted(std::string_view text) {
    std::string shown;
    for (char c : text.substr(0, 40)) {
        const unsigned char u = static_cast<unsigned char>(c);
        shown += u >= 0x20 && u <= 0x7E ? c : '?';
    }
    return "'" + shown + (text.size() > 40 ? "...'" : "'");
}

// Reads the file's meaningful lines one by one: blank lines and comments are passed over, and a
// control character anywhere but in a comment damages the file.
class LineReader {
public:
    // Keeps a view only, so the bytes must outlive the reader and every Line it hands out.
    explicit LineReader(std::string_view fileBytes) : bytes(fileBytes) {
        // A byte-order mark, as some editors write.
        if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
            bytes.remove_prefix(3);
    }

    // The next meaningful line; false at the end of the file or on a damaged line (see `fault`).
    bool Next(Line& line) {
        while (at < bytes.size()) {
            const size_t end = bytes.find('\n', at);
            const std::string_view raw = bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
            // Moved on before the line is judged, so that passing over a blank line or comment
            // still makes progress. A last line without a newline is read like the others.
            at = end == std::string_view::npos ? bytes.size() : end + 1;
            // Passed-over lines count too, so that the numbers in messages match those an editor
            // shows.
            ++number;
            const std::string_view text = Trimmed(raw);
            if (text.empty() || text.front() == '#')
                continue;
            // Bytes from 0x80 up get through here. Known text fields refuse them later through
            // IsPlain, while the value of an unknown field may hold them.
            for (char c : text) {
                const unsigned char u = static_cast<unsigned char>(c);
                if ((u < 0x20 && c != '\t') || u == 0x7F) {
                    fault = "line " + std::to_string(number) + ": a control character";
                    return false;
                }
            }
            line.number = number;
            line.text = text;
            return true;
        }
        // The end of the file leaves `fault` empty, which is how callers tell it from a damaged
        // line.
        return false;
    }

    const std::string& Fault() const { return fault; }

private:
    std::string_view bytes;
    size_t at = 0;
    int number = 0;
    std::string fault;
};

// Sets the message and gives the refusal in one go, so that each check in Parse can return in a
// single statement.
Refusal Damaged(std::string& message, const std::string& what) {
    message = what;
    return Refusal::Damaged;
}

std::string At(const Line& line) {
    return "line " + std::to_string(line.number) + ": ";
}

// The header's fields, each read at most once.
struct Header {
    // -1 means not read yet. ReadNumber is never given a lower limit below 0, so a value that was
    // read cannot be mistaken for it; Parse relies on this to find both repeated and missing
    // fields.
    long long seed = -1;
    long long start = -1;
    long long end = -1;
    long long score = -1;
    long long level = -1;
    // The text fields may be absent, so these flags serve only to catch a second line of the same
    // name.
    bool game = false;
    bool name = false;
    bool saved = false;
};

// Checks the form of "CLOCK press KEY", "CLOCK release KEY" or "CLOCK pause" only; whether the
// clock fits the game and the order is left to Parse. On false `event` may be partly filled.
bool ParseEvent(std::string_view text, Replay::Event& event, std::string& what) {
    std::string_view clockWord;
    std::string_view rest;
    SplitWord(text, clockWord, rest);
    long long clock = 0;
    if (!ReadNumber(clockWord, 0, INT_MAX, clock)) {
        what = "an event without its game clock";
        return false;
    }
    event.clock = static_cast<int>(clock);
    std::string_view actionWord;
    std::string_view keyWord;
    SplitWord(rest, actionWord, keyWord);
    // A pause takes no key: "120 pause left" falls through and is reported as the unknown event
    // 'pause left'.
    if (actionWord == "pause" && keyWord.empty()) {
        event.action = Replay::Action::Pause;
        return true;
    }
    if (actionWord == "press")
        event.action = Replay::Action::Press;
    else if (actionWord == "release")
        event.action = Replay::Action::Release;
    else {
        what = "unknown event " + Quoted(rest) + " (press KEY, release KEY and pause are known)";
        return false;
    }
    // The key is all that follows the action, so "press left now" is refused as the key 'left
    // now', and a bare "press" as the key ''.
    if (keyWord == "left")
        event.input = Replay::Input::Left;
    else if (keyWord == "right")
        event.input = Replay::Input::Right;
    else if (keyWord == "space")
        event.input = Replay::Input::Space;
    else {
        what = "unknown key " + Quoted(keyWord) + " (left, right and space are known)";
        return false;
    }
    return true;
}

}  // namespace

// The input of a pause is not compared: Text writes none for it, so a replay read back could not
// match on it.
bool Replay::Event::operator==(const Event& other) const {
    return clock == other.clock && action == other.action &&
           (action == Action::Pause || input == other.input);
}

bool Replay::operator==(const Replay& other) const {
    return gameVersion == other.gameVersion && seed == other.seed && startClock == other.startClock &&
           endClock == other.endClock && name == other.name && score == other.score &&
           level == other.level && saved == other.saved && events == other.events;
}

const char* Replay::BuildVersion() {
    return TRUNDLE_VERSION;
}

const char* Replay::NameOf(Input input) {
    switch (input) {
    case Input::Left:
        return "left";
    case Input::Right:
        return "right";
    case Input::Space:
        return "space";
    }
    // Reached only by a value outside the enumeration; ParseEvent would refuse this as a key.
    return "?";
}

// The magic line and the version must come first and the events last, as Parse demands; the fields
// between could stand in any order. Nothing is checked here, so the values must already keep
// Parse's limits to be readable again: a name with a space, for example, would be refused.
std::string Replay::Text() const {
    std::string text = std::string(Magic) + "\n";
    text += "version " + std::to_string(FormatVersion) + "\n";
    // Left out when empty, like the name and the saved text below, since Parse refuses a field
    // without a value.
    if (!gameVersion.empty())
        text += "game " + gameVersion + "\n";
    text += "seed " + std::to_string(seed) + "\n";
    text += "start " + std::to_string(startClock) + "\n";
    text += "end " + std::to_string(endClock) + "\n";
    if (!name.empty())
        text += "name " + name + "\n";
    text += "score " + std::to_string(score) + "\n";
    text += "level " + std::to_string(level) + "\n";
    if (!saved.empty())
        text += "saved " + saved + "\n";
    text += "events " + std::to_string(events.size()) + "\n";
    for (const Event& event : events) {
        text += std::to_string(event.clock);
        switch (event.action) {
        case Action::Press:
            text += std::string(" press ") + NameOf(event.input) + "\n";
            break;
        case Action::Release:
            text += std::string(" release ") + NameOf(event.input) + "\n";
            break;
        case Action::Pause:
            text += " pause\n";
            break;
        }
    }
    return text;
}

// Works in the order of the file: magic line, version, header, checks across the header, events.
// Use `replay` only when the result is None: it is reset at the start and may be partly filled on
// a refusal. `message` is empty on success.
Replay::Refusal Replay::Parse(const std::string& bytes, Replay& replay, std::string& message) {
    message.clear();
    replay = Replay();
    if (bytes.size() > MaxFileSize) {
        message = "larger than a replay may be (" + std::to_string(MaxFileSize) + " bytes)";
        return Refusal::TooLarge;
    }
    LineReader reader(bytes);
    Line line;
    // Next returns false both at the end and on a damaged line. The reader's fault goes first, so
    // that a control character is not reported as a truncated file.
    auto endOfFile = [&](const std::string& what) {
        return Damaged(message, reader.Fault().empty() ? what : reader.Fault());
    };

    if (!reader.Next(line))
        return endOfFile("empty: not a replay file");
    // Blank lines and comments may stand before it, but the text must match exactly.
    if (line.text != Magic)
        return Damaged(message, "not a replay file (its first line is not '" + std::string(Magic) + "')");

    if (!reader.Next(line))
        return endOfFile("truncated: no version line");
    std::string_view word;
    std::string_view value;
    SplitWord(line.text, word, value);
    long long version = 0;
    // The wide range lets a far higher version reach the next test and be called newer instead of
    // damaged; version 0 is damaged.
    if (word != "version" || !ReadNumber(value, 1, 9999999999LL, version))
        return Damaged(message, At(line) + "no replay format version ('version N' must follow the first line)");
    // Tested before the header is read, because a newer format may hold lines that would look like
    // damage here.
    if (version > FormatVersion) {
        message = "written in replay format " + std::to_string(version) + ", newer than this game reads (" +
                  std::to_string(FormatVersion) + ")";
        return Refusal::Newer;
    }

    Header header;
    long long eventCount = -1;
    while (eventCount < 0) {
        if (!reader.Next(line))
            return endOfFile("truncated: the header ends before its 'events' line");
        SplitWord(line.text, word, value);
        // Each known field sets either `number` with its limits, or `text` with `seen`; the checks
        // after the chain rely on exactly one of the two being chosen.
        long long* number = nullptr;
        long long low = 0;
        long long high = INT_MAX;
        std::string* text = nullptr;
        bool* seen = nullptr;
        size_t longest = MaxTextLength;
        bool spaces = true;
        if (word == "seed") {
            number = &header.seed;
            // The largest seed, 4294967295, has ten digits and so just fits what ReadNumber takes.
            high = UINT32_MAX;
        } else if (word == "start") {
            number = &header.start;
            high = MaxStartClock;
        } else if (word == "end") {
            number = &header.end;
        } else if (word == "score") {
            number = &header.score;
        } else if (word == "level") {
            number = &header.level;
            low = 1;
        } else if (word == "game") {
            text = &replay.gameVersion;
            seen = &header.game;
        } else if (word == "name") {
            text = &replay.name;
            seen = &header.name;
            longest = MaxNameLength;
            spaces = false;
        } else if (word == "saved") {
            text = &replay.saved;
            seen = &header.saved;
        } else if (word == "events") {
            long long count = 0;
            // Read with a wide range so that a count such as 9999999999 is refused as too large,
            // not as damaged. The test against MaxEvents also bounds the memory reserved later.
            if (!ReadNumber(value, 0, 9999999999LL, count))
                return Damaged(message, At(line) + "the number of events is not a number");
            if (count > MaxEvents) {
                message = At(line) + std::to_string(count) + " events, more than a replay may hold (" +
                          std::to_string(MaxEvents) + ")";
                return Refusal::TooLarge;
            }
            // Ends the loop: every meaningful line after this one is taken as an event.
            eventCount = count;
            continue;
        } else if (IsFieldName(word)) {
            // Its value is not looked at, and it may be repeated.
            continue;  // a field this game does not know: nothing it needs to play
        } else {
            return Damaged(message, At(line) + Quoted(word) + " is not a header field");
        }

        if (number != nullptr) {
            if (*number >= 0)
                return Damaged(message, At(line) + "'" + std::string(word) + "' given twice");
            if (!ReadNumber(value, low, high, *number))
                return Damaged(message, At(line) + "'" + std::string(word) + "' is not a number from " +
                                            std::to_string(low) + " to " + std::to_string(high));
        } else {
            if (*seen)
                return Damaged(message, At(line) + "'" + std::string(word) + "' given twice");
            *seen = true;
            // A bare "name" arrives here with an empty value and is refused. Inner spaces count
            // towards the length; those around the value are already gone.
            if (value.empty() || value.size() > longest || !IsPlain(value, spaces))
                return Damaged(message, At(line) + "'" + std::string(word) + "' must be 1 to " +
                                            std::to_string(longest) + " plain characters" +
                                            (spaces ? "" : " without spaces"));
            *text = std::string(value);
        }
    }

    // Listed in the order they are reported: when several are missing, the message names the
    // first.
    const struct {
        const char* name;
        long long value;
    } required[] = {{"seed", header.seed}, {"start", header.start}, {"end", header.end},
                    {"score", header.score}, {"level", header.level}};
    for (const auto& field : required)
        if (field.value < 0)
            return Damaged(message, std::string("no '") + field.name + "' line before the events");
    // An end before the start gives a negative length and fails the first test. With a start of
    // 1000, an end of 1010 is the shortest game and 1015 is refused as half a step over.
    const long long length = header.end - header.start;
    if (length < StepMs || length > MaxGameTime || length % StepMs != 0)
        return Damaged(message, "the game lasts " + std::to_string(length) +
                                    " ms: not a whole number of 10 ms steps from 10 ms to " +
                                    std::to_string(MaxGameTime) + " ms");
    // The limits used in the header loop make these conversions exact.
    replay.seed = static_cast<unsigned>(header.seed);
    replay.startClock = static_cast<int>(header.start);
    replay.endClock = static_cast<int>(header.end);
    replay.score = static_cast<int>(header.score);
    replay.level = static_cast<int>(header.level);

    replay.events.reserve(static_cast<size_t>(eventCount));
    // Event clocks must lie after the start, so the first event always passes the test for going
    // back.
    int previous = replay.startClock;
    while (static_cast<long long>(replay.events.size()) < eventCount) {
        if (!reader.Next(line))
            return endOfFile("truncated: " + std::to_string(eventCount) + " events announced, " +
                             std::to_string(replay.events.size()) + " found");
        Event event;
        std::string what;
        if (!ParseEvent(line.text, event, what))
            return Damaged(message, At(line) + what);
        // The start itself is no step: from 1000 to 1050 an event may be at 1010, 1020 and so on
        // up to 1050, but not at 1000 or 1015.
        if (event.clock <= replay.startClock || event.clock > replay.endClock ||
            (event.clock - replay.startClock) % StepMs != 0)
            return Damaged(message, At(line) + "the clock " + std::to_string(event.clock) +
                                        " is not a step of the game (" + std::to_string(replay.startClock) +
                                        " + 10 ms steps, up to " + std::to_string(replay.endClock) + ")");
        // Equal clocks are allowed, as several keys can change in the same step; their order in
        // the file is kept.
        if (event.clock < previous)
            return Damaged(message, At(line) + "the clock goes back");
        previous = event.clock;
        replay.events.push_back(event);
    }
    // Only blank lines and comments may follow the last event. A false result can also mean a
    // damaged line, hence the look at the fault afterwards.
    if (reader.Next(line))
        return Damaged(message, At(line) + "more than the " + std::to_string(eventCount) + " events announced");
    if (!reader.Fault().empty())
        return Damaged(message, reader.Fault());
    return Refusal::None;
}

// A refusal made here leaves `replay` as it was; once Parse is called, it is reset.
Replay::Refusal Replay::Load(const std::string& path, Replay& replay, std::string& message) {
    const SmallFileReader::Result read = ReplayFolder::Read(path, MaxFileSize);
    if (read.outcome != SmallFileReader::Outcome::Read) {
        message = std::string("cannot be read: ") +
                  (read.error == EINVAL ? "not a regular file" : std::strerror(read.error));
        return Refusal::Unreadable;
    }
    // Tested before parsing, since an incomplete text would be reported as truncated instead of
    // too large.
    if (read.cut) {
        message = "larger than a replay may be (" + std::to_string(MaxFileSize) + " bytes)";
        return Refusal::TooLarge;
    }
    return Parse(read.bytes, replay, message);
}

const char* Replay::Explain(Refusal refusal) {
    switch (refusal) {
    case Refusal::None:
        return "it is fine";
    case Refusal::Damaged:
        return "it is damaged";
    case Refusal::Newer:
        return "it is from a newer game";
    case Refusal::TooLarge:
        return "it is too large";
    case Refusal::Unreadable:
        return "it cannot be read";
    }
    // A value outside the enumeration is explained as damage.
    return "it is damaged";
}
