// Transport of the simulator's offset protocol: find the simulator's "window", register the common
// message, name a shared block with an atom, and send one message that waits for the answer.
//
// Principles of operation: on Windows these are the window-message services themselves (a top-level
// window found by class, a registered message, a global atom naming a paging-file mapping). Here a
// Unix-domain socket named after the window class stands for the window, in a directory only this
// user can reach; anonymous shared memory stands for the mapping, nameless, so that it dies with its
// process as a mapping does and no one can take its name first; and the message is a line on a fresh
// connection carrying the message and mapping names and, with them, the block's descriptor
// (SCM_RIGHTS), answered by a line with the reply value. Used by the main thread only; no lock.
#pragma once

#include "sys.h"

#include <cstdint>

// The "window" of the given class, or SYS_NO_HANDLE when nothing of that class is up.
sys_handle ipc_find_window(const char *class_name);
// The number of the named message, the same in every process; 0 on failure.
unsigned ipc_register_message(const char *name);
unsigned ipc_process_id();
// An atom naming the text, so that the peer can find it again; 0 on failure.
uint16_t ipc_add_atom(const char *name);
void ipc_delete_atom(uint16_t atom);
// A new read-write shared block of size bytes under the name. SYS_NO_HANDLE on failure and when a
// block of that name exists already (on Windows it would be somebody else's; here names are the
// process's own, and a name still in use is not made twice).
sys_handle ipc_create_mapping(const char *name, unsigned size);
// The whole block mapped for writing, or nullptr.
void *ipc_map_view(sys_handle mapping, unsigned size);
void ipc_unmap_view(void *view, unsigned size);
void ipc_close_mapping(sys_handle mapping);
// Sends the message with the atom to the window and waits up to timeout_ms for its answer.
// 1 with the answer in *reply; 0 when it failed, with *error 0 when the time ran out and the
// system's error when the message could not be sent at all.
int ipc_send(sys_handle window, unsigned message, uint16_t atom, unsigned timeout_ms, intptr_t *reply,
             unsigned long *error);
