// The number of file descriptors this process holds, to catch a port or socket left open. POSIX only.
#pragma once

#include <dirent.h>

namespace test_support {

inline int open_descriptors() {
    int n = 0;
    if (DIR *d = opendir("/proc/self/fd")) {
        while (readdir(d))
            n++;
        closedir(d);
    }
    return n;
}

} // namespace test_support
