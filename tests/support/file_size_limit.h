// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace zarvo::test {

// A file size limit (ulimit -f) on this process while it lives, `bytes` from the start of any
// file: the kernel writes the part of a write below the limit and refuses the rest with EFBIG,
// as a file system does that runs full in the middle of a line. SIGXFSZ is ignored, as the
// programs ignore it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(long long bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool ok() const { return ok_; }
    void lift() {
        if (ok_) ::setrlimit(RLIMIT_FSIZE, &old_);
        ok_ = false;
    }

private:
    rlimit old_{};
    bool ok_ = false;
};

}  // namespace zarvo::test
