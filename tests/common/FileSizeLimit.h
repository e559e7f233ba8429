#pragma once

#include <sys/resource.h>

// While it lives, every file this process writes fails with EFBIG beyond the given size, the way a full disk
// fails a write: the bytes that do not fit are refused when the buffered text reaches the file.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};
