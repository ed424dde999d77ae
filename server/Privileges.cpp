// Giving up root for a named user, with every step checked, or refusing to run as root.
#include "server/Privileges.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Decides whether the process may go on under its present identity, and changes that identity when
// it is root and a user is named. Without a name only the root check applies; with one, allowRoot
// plays no part. A process that is not root passes only if it already is that user.
bool Privileges::Settle(const std::string& user, bool allowRoot, std::string& problem) {
    const bool root = geteuid() == 0;
    if (user.empty()) {
        if (root && !allowRoot) {
            problem = "refusing to run as root: give --user NAME to run as that user (after binding its port)";
            return false;
        }
        return true;
    }
    errno = 0;
    const passwd* account = getpwnam(user.c_str());
    if (account == nullptr) {
        problem = "no user named " + user;
        return false;
    }
    if (!root) {
        if (account->pw_uid == geteuid())
            return true;
        problem = "only root can become the user " + user;
        return false;
    }
    if (account->pw_uid == 0) {
        problem = "--user must name a user other than root";
        return false;
    }
    // The order matters: setting the groups needs root's rights, which setuid gives up, so it
    // comes last.
    if (initgroups(account->pw_name, account->pw_gid) != 0 || setgid(account->pw_gid) != 0 ||
        setuid(account->pw_uid) != 0) {
        problem = std::string("cannot become the user ") + user + ": " + std::strerror(errno);
        return false;
    }
    // Root must be gone for good.
    if (setuid(0) == 0 || geteuid() == 0) {
        problem = "could not give up root";
        return false;
    }
    return true;
}
