// Any bytes as the high-score file, then everything the game does with the file, each step checked.
#pragma once

#include "engine/BaseEngine.h"
#include "scores/LeaderBoard.h"
#include "scores/ScoreEntry.h"
#include "tests/support/WorkFolder.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// One run of the score table's life on a given file, in the working directory's assets/: Load,
// SortOnce, GetBest, Submit (which locks, reads the file again and saves), Save and Load again.
// The engine need not be started: nothing is drawn (HighScoreDrawCheck draws). Shared by the
// fuzzer and by the tests that replay its inputs.
class HighScoreFileCheck {
public:
    using Pair = std::pair<std::string, int>;  // name, score

    explicit HighScoreFileCheck(BaseEngine& anyEngine) : engine(anyEngine) {}

    // Writes the bytes as the file and runs the table on it. Returns "" when every check held,
    // otherwise a description of the first one that failed.
    std::string Run(const uint8_t* data, size_t size) {
        const std::string bytes(reinterpret_cast<const char*>(data), size);
        if (!WriteFile(bytes))
            return "the file could not be written for the run";

        LeaderBoard board(&engine);
        if (HoldsNoEntry(bytes))
            return CheckLeftAlone(board, bytes);
        if (!board.Load())
            return "Load refused a readable file";
        std::string fault = CheckNames(board, "after Load");
        if (!fault.empty())
            return fault;
        if (Table(board) != Padded(PairsOf(bytes)))
            return "Load read other pairs than the file holds";

        const std::vector<Pair> loaded = Table(board);
        board.SortOnce();
        fault = CheckSorted(board, loaded, "after SortOnce");
        if (!fault.empty())
            return fault;
        const ScoreEntry best = board.GetBest();
        if (best.GetScore() != board.GetEntry(0).GetScore() ||
            std::strcmp(best.GetName(), board.GetEntry(0).GetName()) != 0)
            return "GetBest is not the first entry";

        // Submit: a name the name box could produce, a score that sits somewhere that matters.
        const std::vector<Pair> before = Table(board);
        const ScoreEntry offered = OfferedEntry(data, size, board);
        const int last = board.GetEntry(LeaderBoard::EntryCount - 1).GetScore();
        board.Submit(offered);
        const std::vector<Pair> after = Table(board);
        if (offered.GetScore() < last) {
            if (after != before)
                return "a score below the last entry changed the table";
            if (ReadFile() != bytes)
                return "a score below the last entry rewrote the file";
        } else {
            std::vector<Pair> expectedAfter = before;
            expectedAfter.back() = Pair(offered.GetName(), offered.GetScore());
            fault = CheckSorted(board, expectedAfter, "after Submit");
            if (!fault.empty())
                return fault;
        }
        fault = CheckNames(board, "after Submit");
        if (!fault.empty())
            return fault;

        if (!board.Save())
            return "Save failed on a writable folder";
        const std::string saved = ReadFile();
        const size_t words = WordCount(saved);
        if (words % 2 != 0 || words > 2 * LeaderBoard::EntryCount)
            return "the saved file holds " + std::to_string(words) + " words";

        // Read back in file order, before any sorting: the saved entries, in order.
        LeaderBoard reread(&engine);
        if (!reread.Load())
            return "the saved file could not be read back";
        std::vector<Pair> written;
        for (const Pair& entry : after)
            if (entry.second >= 0)
                written.emplace_back(entry.first.empty() ? "--" : entry.first, entry.second);
        if (Table(reread) != Padded(written))
            return "the table read back differs from the table saved";
        return "";
    }

    // The pairs a file holds by its format, in its first 64 KiB (all the reader looks at): words
    // split at space, tab, line feed, vertical tab,
    // form feed and carriage return, of which only the first 1023 bytes count; name, then score;
    // a name ends at its first NUL byte and keeps at most 19 characters; a score is its word's
    // leading decimal digits with an optional sign, held within the int range; at most ten
    // pairs, and a last name without a score is no pair.
    static std::vector<Pair> PairsOf(const std::string& bytes) {
        std::vector<std::string> words = WordsOf(bytes.substr(0, LeaderBoard::ReadLimit));
        std::vector<Pair> pairs;
        for (size_t i = 0; i + 1 < words.size() && pairs.size() < LeaderBoard::EntryCount; i += 2) {
            std::string name = words[i].substr(0, words[i].find('\0'));
            pairs.emplace_back(name.substr(0, ScoreEntry::NameSize - 1), ScoreOf(words[i + 1]));
        }
        return pairs;
    }

private:
    // Words, but no pair of a name and a score word (decimal digits with an optional sign) in the
    // part the reader looks at: no score table, which the game never writes over.
    static bool HoldsNoEntry(const std::string& bytes) {
        const std::vector<std::string> words = WordsOf(bytes.substr(0, LeaderBoard::ReadLimit));
        for (size_t i = 0; i + 1 < words.size(); i += 2) {
            const std::string score = words[i + 1].substr(0, words[i + 1].find('\0'));
            const size_t start = !score.empty() && (score[0] == '+' || score[0] == '-') ? 1 : 0;
            if (score.size() > start && score.find_first_not_of("0123456789", start) == std::string::npos)
                return false;
        }
        return !words.empty();
    }

    // Load refuses such a file with an empty table, and neither Submit nor Save writes it.
    std::string CheckLeftAlone(LeaderBoard& board, const std::string& bytes) {
        if (board.Load())
            return "Load took a file without an entry as a table";
        for (int i = 0; i < LeaderBoard::EntryCount; ++i)
            if (board.GetEntry(i).GetScore() >= 0)
                return "a file without an entry gave a row";
        if (board.Submit(ScoreEntry("zed", 1)) || board.Save())
            return "a file without an entry was written";
        if (ReadFile() != bytes)
            return "a file without an entry was changed";
        return "";
    }

    static bool IsSeparator(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }

    static std::vector<std::string> WordsOf(const std::string& bytes) {
        std::vector<std::string> words;
        size_t i = 0;
        while (i < bytes.size()) {
            while (i < bytes.size() && IsSeparator(bytes[i]))
                ++i;
            const size_t start = i;
            while (i < bytes.size() && !IsSeparator(bytes[i]))
                ++i;
            if (i > start)
                words.push_back(bytes.substr(start, std::min<size_t>(i - start, 1023)));
        }
        return words;
    }

    static size_t WordCount(const std::string& bytes) { return WordsOf(bytes).size(); }

    static int ScoreOf(const std::string& word) {
        size_t i = 0;
        bool negative = false;
        if (i < word.size() && (word[i] == '+' || word[i] == '-'))
            negative = word[i++] == '-';
        long long value = 0;
        for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i)
            value = std::min<long long>(value * 10 + (word[i] - '0'), 1LL << 40);
        value = negative ? -value : value;
        return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
    }

    // Every entry, empty slots included, in index order.
    static std::vector<Pair> Table(const LeaderBoard& board) {
        std::vector<Pair> table;
        for (int i = 0; i < LeaderBoard::EntryCount; ++i)
            table.emplace_back(board.GetEntry(i).GetName(), board.GetEntry(i).GetScore());
        return table;
    }

    // `pairs` followed by empty slots (name "--", score -1) up to the table's size.
    static std::vector<Pair> Padded(std::vector<Pair> pairs) {
        pairs.resize(LeaderBoard::EntryCount, Pair("--", -1));
        return pairs;
    }

    static std::string CheckNames(const LeaderBoard& board, const char* when) {
        for (int i = 0; i < LeaderBoard::EntryCount; ++i) {
            const char* name = board.GetEntry(i).GetName();
            if (std::memchr(name, '\0', ScoreEntry::NameSize) == nullptr)
                return std::string("a name without its NUL ") + when;
            if (std::strlen(name) > ScoreEntry::NameSize - 1)
                return std::string("a name longer than 19 characters ") + when;
        }
        return "";
    }

    // Best first, and the same entries as `entries` in some order.
    static std::string CheckSorted(const LeaderBoard& board, std::vector<Pair> entries,
                                   const char* when) {
        if (!board.IsSorted())
            return std::string("the table is not marked sorted ") + when;
        std::vector<Pair> table = Table(board);
        for (size_t i = 1; i < table.size(); ++i)
            if (table[i - 1].second < table[i].second)
                return std::string("the table is not best first ") + when;
        std::sort(entries.begin(), entries.end());
        std::sort(table.begin(), table.end());
        if (entries != table)
            return std::string("the entries changed ") + when;
        return "";
    }

    // The entry offered to Submit, drawn from the bytes: a name of digits and lower-case
    // letters (possibly empty, as the name box allows) and a score at one of the places that
    // matter: empty, zero, equal to or just below the last entry, above the best, the extremes.
    static ScoreEntry OfferedEntry(const uint8_t* data, size_t size, const LeaderBoard& board) {
        uint32_t hash = 2166136261u;
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ data[i]) * 16777619u;
        static const char letters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
        std::string name;
        const size_t length = hash % ScoreEntry::NameSize;
        for (size_t i = 0; i < length && size > 0; ++i)
            name += letters[data[i % size] % 36];
        const long long last = board.GetEntry(LeaderBoard::EntryCount - 1).GetScore();
        const long long best = board.GetEntry(0).GetScore();
        long long score = 0;
        switch ((hash >> 8) % 8) {
        case 0: score = -1; break;
        case 1: score = 0; break;
        case 2: score = last; break;
        case 3: score = last - 1; break;
        case 4: score = best + 1; break;
        case 5: score = INT_MAX; break;
        case 6: score = INT_MIN; break;
        default: score = (hash >> 11) % 100000; break;
        }
        return ScoreEntry(name.c_str(), static_cast<int>(std::clamp<long long>(score, INT_MIN, INT_MAX)));
    }

    static bool WriteFile(const std::string& bytes) {
        std::FILE* file = std::fopen(WorkFolder::ScoreFile, "wb");
        if (file == nullptr)
            return false;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        return std::fclose(file) == 0 && written;
    }

    static std::string ReadFile() {
        std::ifstream in(WorkFolder::ScoreFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    BaseEngine& engine;
};
