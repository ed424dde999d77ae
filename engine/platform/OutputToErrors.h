// Sends what the process prints on standard output to standard error for as long as it lives.
#pragma once

// For a run whose standard output is kept for its results alone (a script reads them): every
// message printed meanwhile, by the game or by a library, on the C library's or the system's
// standard output, goes to standard error instead. Both streams are flushed at the change and
// at the change back, so nothing printed before or after moves. When the descriptors cannot be
// changed the output stays where it was.
class OutputToErrors {
public:
    OutputToErrors();
    ~OutputToErrors();
    OutputToErrors(const OutputToErrors&) = delete;
    OutputToErrors& operator=(const OutputToErrors&) = delete;

private:
    int savedOutput = -1;  // a copy of the original standard output; -1 when nothing was changed
};
