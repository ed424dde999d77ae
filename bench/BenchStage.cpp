// The benchmarks' work folder, quiet console, hand-clocked game and the callgrind collection point.
#include "bench/BenchStage.h"

#include "game/GameFrame.h"

#include "tests/support/WorkFolder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <streambuf>

namespace bench {

namespace {

// Also serves as the mark that the folder has been entered: null until EnterWorkFolder succeeds in
// making it.
std::unique_ptr<WorkFolder> workFolder;

void RemoveWorkFolder() {
    workFolder.reset();
}

// Writes straight to a file descriptor: the real standard output once fd 1 points elsewhere.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int descriptor) : fd(descriptor) {}

protected:
    // No buffer area is ever set, so single characters arrive here and are written at once. For
    // eof there is nothing to write, and not_eof reports success.
    int_type overflow(int_type c) override {
        if (c == traits_type::eof())
            return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return ::write(fd, &byte, 1) == 1 ? c : traits_type::eof();
    }
    // write may take only part of the data: if 60 of 100 bytes go out, the next turn sends 40 from
    // offset 60. An error ends the loop, and the short count tells the stream.
    std::streamsize xsputn(const char* data, std::streamsize size) override {
        std::streamsize done = 0;
        while (done < size) {
            const ssize_t written = ::write(fd, data + done, static_cast<size_t>(size - done));
            if (written <= 0)
                break;
            done += written;
        }
        return done;
    }

private:
    int fd = -1;
};

// Declared before the stream that points to it, so it is destroyed after it.
std::unique_ptr<DescriptorBuffer> reportBuffer;
std::unique_ptr<std::ostream> reportStream;

}  // namespace

BenchGame::BenchGame() {
    SetSeedSource([] { return 20240601u; });
    SetTickSource([this] { return now; });
}

int BenchGame::StartWindow() {
    return GameFrame::Open(*this);
}

// The clock and tickTime must both move before Step; 30 calls advance the game by 300 ms.
void BenchGame::StepOnce() {
    now += 10;
    tickTime = now;
    Step();
}

void EnterWorkFolder() {
    if (workFolder)
        return;
    try {
        workFolder = std::make_unique<WorkFolder>();
        workFolder->CopyAllAssets();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "trundle_bench: no work folder: %s\n", error.what());
        std::exit(1);
    }
    std::atexit(RemoveWorkFolder);
}

// Gives an empty string until the folder exists.
const std::string& WorkFolderPath() {
    static const std::string none;
    return workFolder ? workFolder->Path() : none;
}

void QuietGameConsole() {
    if (reportStream)
        return;
    // Text still buffered must go out now, or it would end up in /dev/null.
    std::fflush(stdout);
    // Duplicated before freopen closes the original descriptor.
    const int realOutput = ::dup(1);
    if (realOutput < 0 || std::freopen("/dev/null", "w", stdout) == nullptr) {
        // On failure, reports share std::cout's buffer; reportStream is set either way, so a
        // second call returns early.
        reportStream = std::make_unique<std::ostream>(std::cout.rdbuf());
        return;
    }
    reportBuffer = std::make_unique<DescriptorBuffer>(realOutput);
    reportStream = std::make_unique<std::ostream>(reportBuffer.get());
}

std::ostream& ReportStream() {
    if (!reportStream)
        return std::cout;
    return *reportStream;
}

// Kept out of line so that callgrind finds it as a function by name.
__attribute__((noinline)) void MeasuredPasses(const std::function<void()>& operation, int count) {
    for (int i = 0; i < count; ++i)
        operation();
}

// Sorts its own copy. With 10 values, 0.5 picks index 5 and 0.95 index 9; 1 would give 10 and is
// held to 9.
double Percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())));
    return values[index];
}

}  // namespace bench
