// The server never runs as root: it drops to a named user, or refuses to start.
#pragma once

#include <string>

class Privileges {
public:
    // Started as root with `user` given: becomes that user (its group and supplementary groups)
    // for good. Started as root without it: refuses, unless `allowRoot`. Started as anyone else:
    // nothing to do (a `user` other than oneself is refused). False with `problem` set when the
    // server must not go on.
    static bool Settle(const std::string& user, bool allowRoot, std::string& problem);
};
