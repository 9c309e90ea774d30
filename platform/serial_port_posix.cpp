// Serial ports on POSIX terminals, made to behave like the Windows driver: its time-out rule is
// reproduced with poll() on a non-blocking descriptor.
#include "serial_port.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Room for "/dev/" and the longest name a port lister line can hold.
const int path_size = 272;

struct baud_rate {
    int rate;
    speed_t code;
};
const baud_rate baud_rates[] = {
    {1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
    {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
    {230400, B230400}, {460800, B460800}, {921600, B921600},
};

// The settings each open port was opened with, as the Windows driver keeps them with the handle;
// indexed by descriptor, since the handle is the descriptor itself. A port whose descriptor falls
// beyond the table is refused at open. Written only by the open, before anyone has the handle.
const int max_ports = 1024;
serial_port_settings port_settings[max_ports];

int fd_of(sys_handle port) {
    return (int)port;
}

// A handle that no open gave out (SYS_NO_HANDLE, a closed port's stale number beyond the table) has no
// settings to read.
bool known(int fd) {
    return fd >= 0 && fd < max_ports;
}

// Milliseconds left until deadline; -1 (wait without end) when there is none.
int remaining_ms(uint64_t deadline) {
    if (deadline == 0) return -1;
    uint64_t now = sys_now_ms();
    return now >= deadline ? 0 : (int)(deadline - now);
}

// The end of a time-out of per_byte * count + constant from now; 0 when the time-out is not applied.
uint64_t deadline_of(unsigned per_byte, unsigned constant, int count) {
    uint64_t total = (uint64_t)per_byte * (uint64_t)count + constant;
    return total == 0 ? 0 : sys_now_ms() + total;
}

bool would_block(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

// Raw 8 data bits, no parity, receiver on, modem lines ignored, no flow control of either kind.
bool set_line(int fd, int baud, int stop_bits) {
    const baud_rate *rate = nullptr;
    for (const baud_rate &r : baud_rates)
        if (r.rate == baud) rate = &r;
    if (!rate || (stop_bits != 1 && stop_bits != 2)) return false;
    struct termios t;
    if (tcgetattr(fd, &t) != 0) return false;
    cfmakeraw(&t);
    t.c_cflag &= ~(tcflag_t)(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    if (stop_bits == 2) t.c_cflag |= CSTOPB;
    t.c_iflag &= ~(tcflag_t)(IXON | IXOFF | IXANY | INPCK);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (cfsetispeed(&t, rate->code) != 0 || cfsetospeed(&t, rate->code) != 0) return false;
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

// A path that does not exist as written is looked up one component at a time, ignoring case; a
// component that matches exactly is always preferred. False when no such path exists (path is then
// left as it was).
bool resolve_ignoring_case(char *path, size_t size) {
    if (access(path, F_OK) == 0) return true;
    char resolved[path_size] = "";
    size_t used = 0;
    const char *p = path;
    while (*p) {
        while (*p == '/')
            p++;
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

bool serial_port_path(char *path, int size, const char *name) {
    // A bare name is a device under /dev (ttyACM0, ttyUSB1); a name that is a path is taken as it is.
    return serial_port_device_path(path, size, name[0] == '/' ? "" : "/dev/", name);
}

sys_handle serial_port_open(const char *name, const serial_port_settings *settings) {
    char path[path_size];
    if (!serial_port_path(path, sizeof path, name)) return SYS_NO_HANDLE;
    resolve_ignoring_case(path, sizeof path);
    // Non-blocking, so that neither a missing carrier blocks the open nor a read outlives its time-out;
    // never the controlling terminal, so a board that hangs up cannot signal the program.
    int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return SYS_NO_HANDLE;
    // One program's at a time, as a COM port is: two readers would split the board's events. The lock
    // holds against every program that opens through here, root's too; TIOCEXCL also keeps out other
    // programs of other users. A port held already is refused, as Windows refuses it.
    if (fd >= max_ports || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return SYS_NO_HANDLE;
    }
    ioctl(fd, TIOCEXCL);
    if (!set_line(fd, settings->baud, settings->stop_bits)) {
        serial_port_close((sys_handle)fd);
        return SYS_NO_HANDLE;
    }
    port_settings[fd] = *settings;
    // As the Windows driver leaves them with DTR and RTS control disabled. A pseudo-terminal has no
    // modem lines and refuses this; it opens all the same.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIC, &lines);
    return (sys_handle)fd;
}

int serial_port_write(sys_handle port, const char *bytes, int count) {
    if (count <= 0) return 0;
    int fd = fd_of(port);
    if (!known(fd)) return -1;
    const serial_port_settings &s = port_settings[fd];
    uint64_t deadline = deadline_of(s.write_total_per_byte_ms, s.write_total_constant_ms, count);
    int written = 0;
    while (written < count) {
        ssize_t n = write(fd, bytes + written, (size_t)(count - written));
        if (n > 0) {
            written += (int)n;
            continue;
        }
        if (n < 0 && !would_block(errno)) return written > 0 ? written : -1;
        int wait = remaining_ms(deadline);
        if (wait == 0) break;
        struct pollfd p = {fd, POLLOUT, 0};
        if (poll(&p, 1, wait) < 0 && errno != EINTR) return written > 0 ? written : -1;
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return written > 0 ? written : -1;
    }
    return written;
}

int serial_port_read(sys_handle port, char *buffer, int size) {
    if (size <= 0) return 0;
    int fd = fd_of(port), got = 0;
    if (!known(fd)) return -1;
    const serial_port_settings &s = port_settings[fd];
    uint64_t deadline = deadline_of(s.read_total_per_byte_ms, s.read_total_constant_ms, size);
    int interval = s.read_interval_ms ? (int)s.read_interval_ms : -1;
    while (got < size) {
        int wait = remaining_ms(deadline);
        if (wait == 0) break;
        // After the first byte a pause of the interval time ends the read.
        if (got > 0 && interval >= 0 && (wait < 0 || wait > interval)) wait = interval;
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
        // Failed or hung up (the board was unplugged).
        return got > 0 ? got : -1;
    }
    return got;
}

int serial_port_set_dtr(sys_handle port, bool on) {
    int dtr = TIOCM_DTR;
    return ioctl(fd_of(port), on ? TIOCMBIS : TIOCMBIC, &dtr) == 0;
}

bool serial_port_has_modem_lines(sys_handle port) {
    int lines = 0;
    return ioctl(fd_of(port), TIOCMGET, &lines) == 0;
}

void serial_port_close(sys_handle port) {
    if (port == SYS_NO_HANDLE) return;
    // The exclusive mode belongs to the terminal, not to this descriptor: a pseudo-terminal whose other
    // end stays open would keep it and refuse the next open of other users.
    ioctl(fd_of(port), TIOCNXCL);
    close(fd_of(port));
}

bool serial_port_same_name(const char *a, const char *b) {
    return strcasecmp(a, b) == 0;
}
