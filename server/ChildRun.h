// One program run as a child with its input given, its output kept and a wall-clock limit.
#pragma once

#include <string>
#include <vector>

// The calling process ignores SIGPIPE (a child that ends before reading all its input must not
// end it). Safe to call from many threads at once: the child is made with fork and exec alone (nothing
// between but system calls safe after a fork), closes every descriptor it inherited but its
// three standard ones (so that no child holds another's pipe or the server's sockets), and is
// killed when the server dies (PR_SET_PDEATHSIG).
class ChildRun {
public:
    enum class Ending {
        Exited,    // the child ended by itself; `status` is its exit status
        Killed,    // it ended by a signal it was sent by someone else; `status` the signal
        TimedOut,  // still running at the limit: killed (SIGKILL)
        Failed,    // it could not be started, or its pipes failed
    };
    struct Result {
        Ending ending = Ending::Failed;
        int status = -1;
        std::string output;  // its standard output, at most `maxOutput` bytes
    };

    // Runs `command` (the program's path, then its arguments) with `input` on its standard
    // input, standard error going to /dev/null, and waits for it at most `limitMs`.
    static Result Run(const std::vector<std::string>& command, const std::string& input, int limitMs,
                      size_t maxOutput = 4096);
};
