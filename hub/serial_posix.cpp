// Serial ports on POSIX terminals, made to behave like the Windows driver under the hub's settings:
// the Windows time-outs are reproduced with poll() on a non-blocking descriptor.
#include "serial.h"

#include "sys.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The Windows time-outs the hub sets on every port.
const int read_interval_ms = 50;
const int read_total_per_byte_ms = 2;
const int read_total_constant_ms = 100;
const int write_total_per_byte_ms = 10;
const int write_total_constant_ms = 10;
const unsigned dtr_pulse_ms = 500;

struct baud_rate {
    int rate;
    speed_t code;
};
const baud_rate baud_rates[] = {
    {1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
    {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
    {230400, B230400}, {460800, B460800}, {921600, B921600},
};

int fd_of(const serial_worker *sws) {
    return (int)sws->serial_handle;
}

int remaining_ms(uint64_t deadline) {
    uint64_t now = sys_now_ms();
    return now >= deadline ? 0 : (int)(deadline - now);
}

bool would_block(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

// Raw 8N1 at the given rate, receiver on, modem lines ignored, no flow control of either kind.
bool set_line(int fd, int baud) {
    const baud_rate *rate = nullptr;
    for (const baud_rate &r : baud_rates)
        if (r.rate == baud) rate = &r;
    if (!rate) return false;
    struct termios t;
    if (tcgetattr(fd, &t) != 0) return false;
    cfmakeraw(&t);
    t.c_cflag &= ~(tcflag_t)(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    t.c_iflag &= ~(tcflag_t)(IXON | IXOFF | IXANY | INPCK);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (cfsetispeed(&t, rate->code) != 0 || cfsetospeed(&t, rate->code) != 0) return false;
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

// One call of the Windows WriteFile under the hub's write time-out: what went out before it passed.
int write_once(int fd, const char *bytes, int count) {
    uint64_t deadline = sys_now_ms() + (uint64_t)(write_total_per_byte_ms * count + write_total_constant_ms);
    int written = 0;
    while (written < count) {
        ssize_t n = write(fd, bytes + written, (size_t)(count - written));
        if (n > 0) {
            written += (int)n;
            continue;
        }
        if (n < 0 && !would_block(errno)) break;
        int wait = remaining_ms(deadline);
        if (wait == 0) break;
        struct pollfd p = {fd, POLLOUT, 0};
        if (poll(&p, 1, wait) < 0 && errno != EINTR) break;
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) break;
    }
    return written;
}

// Port names are case-insensitive on Windows, and the configuration reader upper-cases every value, so
// a configured "ttyACM0" arrives as "TTYACM0". A path that does not exist as written is looked up one
// component at a time, ignoring case; a component that matches exactly is always preferred. False
// when no such path exists (path is then left as it was).
bool resolve_ignoring_case(char *path, size_t size) {
    if (access(path, F_OK) == 0) return true;
    char resolved[PORT_ENTRY_NAME_SIZE + 8] = "";
    size_t used = 0;
    const char *p = path;
    while (*p) {
        while (*p == '/') p++;
        if (!*p) break;
        size_t n = strcspn(p, "/");
        char component[256];
        if (n >= sizeof component) return false;
        memcpy(component, p, n);
        component[n] = 0;
        p += n;

        char candidate[sizeof resolved];
        if (snprintf(candidate, sizeof candidate, "%s/%s", resolved, component) >= (int)sizeof candidate)
            return false;
        if (access(candidate, F_OK) != 0) {
            DIR *dir = opendir(used ? resolved : "/");
            if (!dir) return false;
            bool found = false;
            while (struct dirent *entry = readdir(dir)) {
                if (strcasecmp(entry->d_name, component) == 0) {
                    // Same length as the component, which fitted above.
                    memcpy(candidate + used + 1, entry->d_name, n);
                    found = true;
                    break;
                }
            }
            closedir(dir);
            if (!found) return false;
        }
        memcpy(resolved, candidate, sizeof resolved);
        used = strlen(resolved);
    }
    if (used == 0 || used >= size) return false;
    memcpy(path, resolved, used + 1);
    return true;
}

} // namespace

int serial_open(serial_worker *sws, const char *port_name, int baud) {
    // A bare name is a device under /dev (ttyACM0, ttyUSB1); a name that is a path is taken as it is.
    char path[PORT_ENTRY_NAME_SIZE + 8];
    int length = snprintf(path, sizeof path, "%s%s", port_name[0] == '/' ? "" : "/dev/", port_name);
    sws->serial_handle = SYS_NO_HANDLE;
    // A cut path could name another device: a name too long for any port is not opened at all.
    if (length < 0 || length >= (int)sizeof path) return 0;
    resolve_ignoring_case(path, sizeof path);
    // Non-blocking, so that neither a missing carrier blocks the open nor a read outlives its time-out;
    // never the controlling terminal, so a board that hangs up cannot signal the hub.
    int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    sws->serial_handle = (sys_handle)fd;
    if (!set_line(fd, baud)) {
        serial_close(sws);
        return 0;
    }
    // The reset pulse of an Arduino-type board. A port without a DTR line (a pseudo-terminal refuses the
    // ioctl) has no board to reset: it opens all the same, without the wait.
    int dtr = TIOCM_DTR;
    if (ioctl(fd, TIOCMBIC, &dtr) == 0) {
        sys_sleep_ms(dtr_pulse_ms);
        ioctl(fd, TIOCMBIS, &dtr);
    }
    return 1;
}

int serial_write(serial_worker *sws, const char *bytes, int count) {
    if (count <= 0) return 0;
    int fd = fd_of(sws), done = 0;
    while (done < count) {
        int n = write_once(fd, bytes + done, count - done);
        if (n == 0) return 0;
        done += n;
    }
    return count;
}

int serial_read(serial_worker *sws, char *buffer, int size) {
    if (size <= 0) return 0;
    int fd = fd_of(sws), got = 0;
    uint64_t deadline = sys_now_ms() + (uint64_t)(read_total_per_byte_ms * size + read_total_constant_ms);
    while (got < size) {
        int wait = remaining_ms(deadline);
        if (wait == 0) break;
        // After the first byte a pause of the interval time ends the read.
        if (got > 0 && wait > read_interval_ms) wait = read_interval_ms;
        struct pollfd p = {fd, POLLIN, 0};
        int ready = poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) break;
        ssize_t n = ready < 0 ? -1 : read(fd, buffer + got, (size_t)(size - got));
        if (n > 0) {
            got += (int)n;
            continue;
        }
        if (n < 0 && would_block(errno)) continue;
        // Failed or hung up (the board was unplugged): keep to the time-out, so that a device thread
        // polling a vanished port does not spin.
        if (got == 0) sys_sleep_ms((unsigned)remaining_ms(deadline));
        break;
    }
    return got;
}

void serial_close_handle(sys_handle handle) {
    if (handle != SYS_NO_HANDLE) close((int)handle);
}

bool serial_same_port(const char *a, const char *b) { return strcasecmp(a, b) == 0; }
