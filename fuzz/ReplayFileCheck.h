// Any bytes as a replay file: refused with a message, or read into a replay that keeps every bound.
#pragma once

#include "engine/BaseEngine.h"
#include "engine/input/GameKeys.h"
#include "game/Replay.h"
#include "game/ReplayPlayer.h"

#include <cstdint>
#include <string>

// One run of the reader on a file: Parse, then for a file it reads, every bound a replay must
// keep (the clocks of its game and events, the number of events, its name), the same replay
// read back from its own text, and its keys fed to a player (only the three keys the hero reads
// ever move). A refused file must say why in one short line of plain text. Shared by the fuzzer
// and by the tests that replay its inputs.
class ReplayFileCheck {
public:
    static constexpr size_t MaxMessage = 200;  // characters of a refusal's message

    // Returns "" when every check held, otherwise what failed first.
    static std::string Run(const uint8_t* data, size_t size) {
        const std::string bytes(reinterpret_cast<const char*>(data), size);
        Replay replay;
        std::string message;
        const Replay::Refusal refusal = Replay::Parse(bytes, replay, message);
        if (refusal != Replay::Refusal::None) {
            if (message.empty() || message.size() > MaxMessage)
                return "a refusal's message is empty or too long: " + message.substr(0, MaxMessage);
            for (char c : message)
                if (c < 0x20 || c > 0x7E)
                    return "a refusal's message holds a character that is not plain text";
            if (refusal == Replay::Refusal::Unreadable)
                return "Parse refused bytes as unreadable";
            return "";
        }
        if (!message.empty())
            return "a replay read with a message: " + message;
        if (size > Replay::MaxFileSize)
            return "a file over the size bound was read";

        const std::string fault = CheckBounds(replay);
        if (!fault.empty())
            return fault;

        const std::string text = replay.Text();
        Replay again;
        if (Replay::Parse(text, again, message) != Replay::Refusal::None)
            return "the replay's own text is refused: " + message;
        if (!(again == replay))
            return "the replay read back from its text differs";
        if (again.Text() != text)
            return "the text of the replay read back differs";

        return FeedKeys(replay);
    }

private:
    static std::string CheckBounds(const Replay& replay) {
        const long long length = static_cast<long long>(replay.endClock) - replay.startClock;
        if (replay.startClock < 0 || replay.startClock > Replay::MaxStartClock)
            return "the start clock is out of bounds";
        if (length < Replay::StepMs || length > Replay::MaxGameTime || length % Replay::StepMs != 0)
            return "the game's length is out of bounds";
        if (replay.score < 0 || replay.level < 1)
            return "score or level out of bounds";
        if (replay.events.size() > static_cast<size_t>(Replay::MaxEvents))
            return "more events than a replay may hold";
        if (replay.name.size() > Replay::MaxNameLength || replay.gameVersion.size() > Replay::MaxTextLength ||
            replay.saved.size() > Replay::MaxTextLength)
            return "a text field is too long";
        for (char c : replay.name)
            if (c <= 0x20 || c > 0x7E)
                return "the name holds a space or a character that is not plain";
        int previous = replay.startClock;
        for (const Replay::Event& event : replay.events) {
            if (event.clock <= replay.startClock || event.clock > replay.endClock ||
                (event.clock - replay.startClock) % Replay::StepMs != 0)
                return "an event outside the game's steps";
            if (event.clock < previous)
                return "the events' clocks go back";
            previous = event.clock;
        }
        return "";
    }

    // Plays the events into a player step by step (the steps that have events, then the last).
    static std::string FeedKeys(const Replay& replay) {
        ReplayPlayer player(replay, ReplayPlayer::AtEnd::Quit, -1, 0);
        for (const Replay::Event& event : replay.events)
            player.FeedStep(event.clock);
        player.FeedStep(replay.endClock);
        if (player.IsPastEnd(replay.endClock) || !player.IsPastEnd(replay.endClock + Replay::StepMs))
            return "the player's end is not the replay's";
        const int* keys = player.Keys();
        for (int key = 0; key < BaseEngine::KeyTableSize; ++key) {
            const bool read = key == Key::Left || key == Key::Right || key == Key::Space;
            if ((keys[key] != 0 && !read) || (keys[key] != 0 && keys[key] != 1))
                return "the player set the flag of key " + std::to_string(key);
        }
        return "";
    }
};
