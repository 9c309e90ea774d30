// Small helpers shared by the tests: a scratch directory to run in, and the capture of what code
// writes to a standard stream.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// A fresh directory made current for the life of the object; the old current directory comes back
// and the directory is removed afterwards.
class scratch_dir {
  public:
    scratch_dir();
    ~scratch_dir();
    const std::filesystem::path &path() const { return dir_; }

  private:
    std::filesystem::path dir_;
    std::filesystem::path old_;
};

// Redirects file descriptor 1 or 2 (with its stdio stream) into a file until text() is called.
class capture {
  public:
    explicit capture(int fd);
    ~capture();
    // Stops capturing and returns what was written, with Windows line ends read as "\n".
    std::string text();

  private:
    int fd_;
    int saved_ = -1;
    std::filesystem::path file_;
    std::string text_;
};

std::string read_file(const std::filesystem::path &p);
// The file's text with Windows line ends ("\r\n") read as "\n".
std::string read_text(const std::filesystem::path &p);
void write_file(const std::filesystem::path &p, const std::string &text);

} // namespace test_support
