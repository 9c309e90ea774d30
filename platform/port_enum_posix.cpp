#include "port_enum_posix.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// A USB string descriptor holds up to 126 characters.
const size_t text_size = PORT_ENUM_TEXT_MAX + 1;

// The first line of a sysfs attribute without its line end; false when there is none to read.
bool read_attribute(const char *dir, const char *name, char *out, size_t size) {
    char path[PATH_MAX];
    if (snprintf(path, sizeof path, "%s/%s", dir, name) >= (int)sizeof path) return false;
    FILE *f = fopen(path, "r");
    if (!f) return false;
    bool ok = fgets(out, (int)size, f) != nullptr;
    fclose(f);
    if (!ok) return false;
    out[strcspn(out, "\n")] = 0;
    return true;
}

bool has_attribute(const char *dir, const char *name) {
    char path[PATH_MAX];
    if (snprintf(path, sizeof path, "%s/%s", dir, name) >= (int)sizeof path) return false;
    return access(path, F_OK) == 0;
}

// Virtual terminals, pseudo-terminals and the console have no "device" link at all. The 8250 driver
// registers a fixed number of ttyS lines whether or not a UART answers at their addresses; those
// without one keep the port type PORT_UNKNOWN (0). Serial-core ports publish that type in sysfs
// (the value TIOCGSERIAL gives), so it is read here without opening the port: opening a legacy port
// can wait for carrier and changes its modem lines. USB ports (cdc_acm, usb-serial) are not
// serial-core ports and carry no type; their device link is proof enough.
bool backed_by_hardware(const char *tty_dir) {
    char device[PATH_MAX];
    struct stat st;
    if (snprintf(device, sizeof device, "%s/device", tty_dir) >= (int)sizeof device) return false;
    if (stat(device, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (!has_attribute(tty_dir, "type")) return true;
    char type[32];
    return read_attribute(tty_dir, "type", type, sizeof type) && strtol(type, nullptr, 0) != 0;
}

void cut_to_parent(char *path) {
    char *slash = strrchr(path, '/');
    if (slash) *slash = 0;
}

void to_upper(char *text) {
    for (; *text; text++)
        *text = (char)toupper((unsigned char)*text);
}

// Description and id of the hardware behind a tty: for USB the product string and the ids the
// Windows side shows for the same board (USB\VID_2341&PID_0043\serial); for other ports their
// address and the bus's own id of the device (PNP0501, a PCI or platform modalias).
void describe(const char *devices_root, const char *tty_dir, char *description, char *id) {
    strcpy(description, "Serial port");
    strcpy(id, "n/a");
    char link[PATH_MAX], dir[PATH_MAX];
    if (snprintf(link, sizeof link, "%s/device", tty_dir) >= (int)sizeof link || !realpath(link, dir)) return;

    size_t root_len = strlen(devices_root);
    char interface_name[text_size] = "";
    bool found_bus_id = false;
    while (root_len > 0 && strncmp(dir, devices_root, root_len) == 0 && dir[root_len] == '/') {
        if (!interface_name[0]) read_attribute(dir, "interface", interface_name, sizeof interface_name);
        char vendor[16], product_id[16];
        if (read_attribute(dir, "idVendor", vendor, sizeof vendor) &&
            read_attribute(dir, "idProduct", product_id, sizeof product_id)) {
            char serial[128] = "";
            to_upper(vendor);
            to_upper(product_id);
            read_attribute(dir, "serial", serial, sizeof serial);
            snprintf(id, text_size, "USB\\VID_%s&PID_%s%s%s", vendor, product_id, serial[0] ? "\\" : "",
                     serial);
            if (!read_attribute(dir, "product", description, text_size) || !description[0]) {
                if (interface_name[0])
                    strcpy(description, interface_name);
                else
                    strcpy(description, "USB serial port");
            }
            return;
        }
        if (!found_bus_id)
            found_bus_id =
                read_attribute(dir, "modalias", id, text_size) || read_attribute(dir, "id", id, text_size);
        cut_to_parent(dir);
    }

    char address[32];
    if ((read_attribute(tty_dir, "port", address, sizeof address) && strtoul(address, nullptr, 0) != 0) ||
        (read_attribute(tty_dir, "iomem_base", address, sizeof address) && strtoul(address, nullptr, 0) != 0))
        snprintf(description, text_size, "Serial port at %s", address);
}

} // namespace

int port_enum_sysfs(const char *sys_root, port_enum_proc proc, void *context) {
    char class_dir[PATH_MAX], devices_root[PATH_MAX], devices_link[PATH_MAX];
    if (snprintf(class_dir, sizeof class_dir, "%s/class/tty", sys_root) >= (int)sizeof class_dir) return 0;
    // Device links are followed to their real paths; the walk up from a device stays below this.
    snprintf(devices_link, sizeof devices_link, "%s/devices", sys_root);
    if (!realpath(devices_link, devices_root)) devices_root[0] = 0;

    DIR *d = opendir(class_dir);
    if (!d) return 0;
    int count = 0;
    while (struct dirent *e = readdir(d)) {
        if (e->d_name[0] == '.' || strlen(e->d_name) > PORT_ENUM_TEXT_MAX) continue;
        char tty_dir[PATH_MAX];
        if (snprintf(tty_dir, sizeof tty_dir, "%s/%s", class_dir, e->d_name) >= (int)sizeof tty_dir) continue;
        if (!backed_by_hardware(tty_dir)) continue;
        char description[text_size], id[text_size];
        describe(devices_root, tty_dir, description, id);
        proc(context, e->d_name, description, id);
        count++;
    }
    closedir(d);
    return count;
}

int port_enum(port_enum_proc proc, void *context) {
    return port_enum_sysfs("/sys", proc, context);
}
