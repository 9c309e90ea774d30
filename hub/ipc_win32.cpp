// Offset-protocol transport on Windows: the simulator module's top-level window, its registered
// message, a global atom naming a paging-file mapping.
#include "ipc.h"

#include <windows.h>

sys_handle ipc_find_window(const char *class_name) {
    HWND window = FindWindowExA(nullptr, nullptr, class_name, nullptr);
    return window ? (sys_handle)window : SYS_NO_HANDLE;
}

unsigned ipc_register_message(const char *name) {
    return RegisterWindowMessageA(name);
}

unsigned ipc_process_id() {
    return (unsigned)GetCurrentProcessId();
}

uint16_t ipc_add_atom(const char *name) {
    return GlobalAddAtomA(name);
}

void ipc_delete_atom(uint16_t atom) {
    GlobalDeleteAtom(atom);
}

sys_handle ipc_create_mapping(const char *name, unsigned size) {
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
    if (!mapping) return SYS_NO_HANDLE;
    // An existing mapping of this name is another process's block, not ours to write.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mapping);
        return SYS_NO_HANDLE;
    }
    return (sys_handle)mapping;
}

void *ipc_map_view(sys_handle mapping, unsigned) {
    return MapViewOfFile((HANDLE)mapping, FILE_MAP_WRITE, 0, 0, 0);
}

void ipc_unmap_view(void *view, unsigned) {
    UnmapViewOfFile(view);
}

void ipc_close_mapping(sys_handle mapping) {
    CloseHandle((HANDLE)mapping);
}

int ipc_send(sys_handle window, unsigned message, uint16_t atom, unsigned timeout_ms, intptr_t *reply,
             unsigned long *error) {
    DWORD_PTR answer = 0;
    SetLastError(0);
    if (SendMessageTimeoutA((HWND)window, message, atom, 0, SMTO_BLOCK, timeout_ms, &answer)) {
        *reply = (intptr_t)answer;
        *error = 0;
        return 1;
    }
    // Windows since 2000 sets ERROR_TIMEOUT when the wait runs out, older ones set nothing; the
    // client tells a hung simulator from a failed send by a zero here, so a time-out is passed as 0.
    DWORD e = GetLastError();
    *error = e == ERROR_TIMEOUT ? 0 : e;
    return 0;
}
