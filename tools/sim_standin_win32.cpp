// The stand-in's server on Windows: a hidden top-level window of the module's class, on a thread of
// its own, answering the registered message; the atom in its wParam names the client's block.
#include "sim_standin.h"

#include "fsuipc.h"

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <thread>

struct sim_standin::server {
    sim_standin *owner;
    UINT message;
    HWND window = nullptr;
    std::atomic<bool> stopping{false};
    std::thread thread;
    // start() waits for the window thread to report whether its window stands.
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0; // 0 waiting, 1 serving, -1 failed
};

namespace {

LRESULT serve_message(sim_standin::server *s, WPARAM atom) {
    char name[80];
    if (!GlobalGetAtomNameA((ATOM)atom, name, sizeof name) || !sim_standin::valid_mapping_name(name))
        return 0;
    HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, name);
    if (!mapping) return 0;
    void *view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
    CloseHandle(mapping);
    if (!view) return 0;
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(view, &region, sizeof region) != sizeof region ||
        region.RegionSize < FSUIPC_BLOCK_SIZE) {
        UnmapViewOfFile(view);
        return 0;
    }
    intptr_t reply = 0;
    bool replies = s->owner->serve_block((uint8_t *)view, FSUIPC_BLOCK_SIZE, name, &reply);
    UnmapViewOfFile(view);
    if (replies) return (LRESULT)reply;
    // Hang as a busy simulator would, so that the client's wait runs out.
    while (s->owner->current_behaviour() == sim_standin::no_reply && !s->stopping)
        Sleep(20);
    return 0;
}

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto *s = (sim_standin::server *)GetWindowLongPtrA(window, GWLP_USERDATA);
    if (s && message == s->message) return serve_message(s, wparam);
    if (message == WM_CLOSE) {
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

void window_thread(sim_standin::server *s, std::string class_name) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc;
    ZeroMemory(&wc, sizeof wc);
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.lpszClassName = class_name.c_str();
    bool registered = RegisterClassA(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    // Another window of the class would take the clients: then this one does not start.
    HWND window = nullptr;
    if (registered && !FindWindowExA(nullptr, nullptr, class_name.c_str(), nullptr))
        window = CreateWindowExA(0, class_name.c_str(), "", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                                 instance, nullptr);
    if (window) SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)s);
    {
        std::lock_guard<std::mutex> lock(s->mutex);
        s->window = window;
        s->started = window ? 1 : -1;
    }
    s->changed.notify_all();
    if (!window) return;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    UnregisterClassA(class_name.c_str(), instance);
}

} // namespace

bool sim_standin::start() {
    if (server_) return true;
    server *s = new server;
    s->owner = this;
    s->message = RegisterWindowMessageA(FSUIPC_MESSAGE_NAME);
    s->thread = std::thread(window_thread, s, class_name_);
    {
        std::unique_lock<std::mutex> lock(s->mutex);
        s->changed.wait(lock, [s] { return s->started != 0; });
    }
    if (s->started < 0) {
        s->thread.join();
        delete s;
        return false;
    }
    server_ = s;
    return true;
}

void sim_standin::stop() {
    if (!server_) return;
    server_->stopping = true;
    PostMessageA(server_->window, WM_CLOSE, 0, 0);
    server_->thread.join();
    delete server_;
    server_ = nullptr;
}

sim_standin::~sim_standin() {
    stop();
}

void sim_standin::isolate() {}
