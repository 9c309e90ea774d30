/*
 * Gives each test a fresh current directory and a way to catch what code writes to standard output
 * or error. Both draw file names from unique_path, which joins the process id, a steady-clock tick
 * count and a process-wide counter, so two calls in one tick still differ. capture points the
 * descriptor at its file until text() or the destructor puts the old one back; the file helpers
 * read and write in binary, so Windows line ends reach read_text unchanged.
 */
#include "test_support.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#define open _open
#define getpid_value() 0
#else
#include <unistd.h>
#define getpid_value() (int)getpid()
#endif

namespace fs = std::filesystem;

namespace test_support {

namespace {
std::atomic<int> serial{0};

fs::path unique_path(const char *stem) {
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return fs::temp_directory_path() /
           (std::string(stem) + std::to_string(getpid_value()) + "-" + std::to_string(now) + "-" +
            std::to_string(serial++));
}

FILE *stream_of(int fd) { return fd == 1 ? stdout : stderr; }
} // namespace

scratch_dir::scratch_dir() : dir_(unique_path("tarvik-test-")), old_(fs::current_path()) {
    fs::create_directories(dir_);
    fs::current_path(dir_);
}

scratch_dir::~scratch_dir() {
    std::error_code ec;
    fs::current_path(old_, ec);
    fs::remove_all(dir_, ec);
}

capture::capture(int fd) : fd_(fd), file_(unique_path("tarvik-capture-")) {
    // Flushed first, so output buffered before the capture still goes to the real stream.
    fflush(stream_of(fd_));
    int target = open(file_.string().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    saved_ = dup(fd_);
    dup2(target, fd_);
    close(target);
}

std::string capture::text() {
    if (saved_ != -1) {
        fflush(stream_of(fd_));
        dup2(saved_, fd_);
        close(saved_);
        saved_ = -1;
        text_ = read_text(file_);
        std::error_code ec;
        fs::remove(file_, ec);
    }
    return text_;
}

capture::~capture() { text(); }

std::string read_file(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string read_text(const fs::path &p) {
    std::string bytes = read_file(p), text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); i++)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
    return text;
}

void write_file(const fs::path &p, const std::string &text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

} // namespace test_support
