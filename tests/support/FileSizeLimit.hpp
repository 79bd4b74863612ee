#pragma once
// A full disk for the writes made while it lives: no file of the process may
// grow past `bytes` (RLIMIT_FSIZE). A write past the limit stores what fits
// and then fails, as a write on a full disk stops part way; SIGXFSZ, which
// would end the process, is ignored meanwhile. Pipes and the terminal are
// not files, so the log still reaches the test.
//
//     {
//         testsupport::FileSizeLimit fullDisk(24576);
//         ASSERT_TRUE(fullDisk.active());
//         ... a write of 50 kB fails ...
//     }

#include <cstdint>

namespace testsupport {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // False when the limit could not be set (the test cannot play a full disk).
    bool active() const { return active_; }

  private:
    bool active_ = false;
    uint64_t previousSoft_ = 0;
    uint64_t previousHard_ = 0;
    void (*previousHandler_)(int) = nullptr;
};

}  // namespace testsupport
