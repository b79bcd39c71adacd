#pragma once
// Test helper (qv_common_testing): a full disk for the files this process and the
// programs it starts write. While a FileSizeLimit lives, no file can grow past `bytes`
// (RLIMIT_FSIZE): writes past it fail with EFBIG, as writes to a full disk fail with
// ENOSPC (SIGXFSZ is ignored, and so it is for the programs started meanwhile).
#include <csignal>
#include <sys/resource.h>

namespace qv::testing {

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = m_old;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldSignal)(int) = SIG_DFL;
};

} // namespace qv::testing
