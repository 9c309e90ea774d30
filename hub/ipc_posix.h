// Where the POSIX transport keeps the simulator's sockets; shared with the simulator stand-in,
// which must serve where the hub looks.
#pragma once

// Overrides the directory, so that tests (and a user with more than one simulator) can keep apart.
#define IPC_DIR_VARIABLE "TARVIK_IPC_DIR"

// The directory of the sockets: $TARVIK_IPC_DIR, else $XDG_RUNTIME_DIR, else /tmp/tarvik-<uid>
// (made with mode 0700 when missing). It must be a real directory of this user that nobody else can
// enter, or anyone could stand in for the simulator. 1 with the path in dir; 0 when there is no such
// directory or the path does not fit.
int ipc_socket_dir(char *dir, int size);
// The socket of a window class: "<directory>/<class>". 1 when it fits a socket address.
int ipc_socket_path(const char *class_name, char *path, int size);
