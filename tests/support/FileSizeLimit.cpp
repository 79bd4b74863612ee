/*
 * Lowers the process's soft RLIMIT_FSIZE to `bytes` and ignores SIGXFSZ, keeping the old limits
 * and handler. The destructor restores them only when active_ shows the constructor got that far.
 */
#include "tests/support/FileSizeLimit.hpp"

#include <signal.h>
#include <sys/resource.h>

namespace testsupport {

FileSizeLimit::FileSizeLimit(uint64_t bytes) {
    rlimit current{};
    // Gives up when the hard limit is below the wanted size, since a soft limit cannot be raised
    // above the hard one.
    if (::getrlimit(RLIMIT_FSIZE, &current) != 0 ||
        (current.rlim_max != RLIM_INFINITY && current.rlim_max < bytes))
        return;
    previousSoft_ = current.rlim_cur;
    previousHard_ = current.rlim_max;
    previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = current;
    limited.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limited) != 0) {
        ::signal(SIGXFSZ, previousHandler_);
        return;
    }
    active_ = true;
}

FileSizeLimit::~FileSizeLimit() {
    if (!active_)
        return;
    rlimit previous{};
    previous.rlim_cur = previousSoft_;
    previous.rlim_max = previousHard_;
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ::signal(SIGXFSZ, previousHandler_);
}

}  // namespace testsupport
