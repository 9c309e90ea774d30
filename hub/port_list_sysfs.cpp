/*
 * Each port that port_enum_sysfs finds under sys_root becomes a sorted line through
 * port_list_sink_add.
 */
#include "port_list_sysfs.h"

#include "port_enum_posix.h"

int port_list_collect_sysfs(const char *sys_root, char lines[][PORT_LIST_LINE_SIZE], int max_lines) {
    port_list_sink sink = {lines, 0, max_lines};
    port_enum_sysfs(sys_root, port_list_sink_add, &sink);
    return sink.count;
}
