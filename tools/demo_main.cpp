// The hub's main job on an emulated setup: the real tarvik program runs in a scratch directory with a
// sample tarvik.ini, the simulator stand-in serves its offsets and an emulated board on a
// pseudo-terminal plays the user's hands. Board events become offset writes, offsets become the
// board's digits and lamps, and each step is shown as it happens.
//
//   tarvik_demo TARVIK_PROGRAM SAMPLE_INI
#include "board_emu.h"
#include "hub_process.h"
#include "sim_standin.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const int start_ms = 20000;
const int step_ms = 5000;

sim_standin *sim;
board_emu *board;
tarvik_tools::hub_process *hub;
size_t hub_shown = 0;

// The hub's console since the last call, indented.
void show_hub_console() {
    std::string text = hub->output();
    if (text.size() <= hub_shown) return;
    std::string fresh = text.substr(hub_shown);
    hub_shown = text.size();
    size_t start = 0;
    while (start < fresh.size()) {
        size_t end = fresh.find('\n', start);
        if (end == std::string::npos) end = fresh.size();
        printf("    hub | %s\n", fresh.substr(start, end - start).c_str());
        start = end + 1;
    }
}

void say(const char *text) { printf("\n== %s\n", text); }

uint32_t le_value(const std::vector<uint8_t> &d) {
    uint32_t v = 0;
    for (size_t i = 0; i < d.size() && i < 4; i++) v |= (uint32_t)d[i] << (8 * i);
    return v;
}

// Shows the simulator writes that arrive within the wait, and the hub's console.
void show_writes(uint64_t from, size_t expected) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(step_ms);
    while (sim->writes(from).size() < expected && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the hub prints its event line after the write
    for (const auto &w : sim->writes(from))
        printf("    sim | offset 0x%04X <- %u (%zu bytes)\n", w.offset, le_value(w.data), w.data.size());
    show_hub_console();
}

// Asks the board for frames until both kinds have arrived after since; shows them.
void show_board(uint64_t since) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(step_ms);
    std::optional<board_frame> seg, led;
    while ((!seg || !led) && std::chrono::steady_clock::now() < until) {
        board->bang(); // the hub answers each "!" with its next frame, 7-segment and LED in turn
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        auto s = board->latest(board_frame_kind::seg7);
        auto l = board->latest(board_frame_kind::led);
        if (s && s->seq >= since) seg = s;
        if (l && l->seq >= since) led = l;
    }
    if (seg) {
        printf("  board | 7-segment unit 0: [%s]  unit 1: [%s]\n", board_emu::seg7_unit(seg->payload, 0).c_str(),
               board_emu::seg7_unit(seg->payload, 1).c_str());
    } else {
        printf("  board | no 7-segment frame came\n");
    }
    if (led) {
        printf("  board | lamps: gear %s, landing lights %s\n", board_emu::led(led->payload, 0) == 1 ? "ON" : "off",
               board_emu::led(led->payload, 1) == 1 ? "ON" : "off");
    } else {
        printf("  board | no LED frame came\n");
    }
}

// Waits for the hub's console to show text; false (with the console shown) when it does not.
bool hub_says(const std::string &text, int timeout_ms) {
    bool ok = hub->wait_for(text, timeout_ms) != std::string::npos;
    show_hub_console();
    if (!ok) printf("demo: the hub did not say \"%s\"\n", text.c_str());
    return ok;
}

int run(const std::string &program, const std::string &sample_ini) {
    fs::path dir = fs::temp_directory_path() / ("tarvik-demo-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(sample_ini, dir / "tarvik.ini", fs::copy_options::overwrite_existing);

    say("Simulator stand-in: altitude 3500 ft, heading 5, gear up, lights off");
    sim_standin::isolate();
    sim_standin standin;
    sim = &standin;
    if (!standin.start()) {
        printf("demo: the simulator stand-in could not start\n");
        return 1;
    }
    standin.set_value(0x3324, 4, 3500);
    standin.set_value(0x66C0, 2, 5);

    say("Emulated board, device id 0, on a pseudo-terminal");
    board_emu emulated(0);
    board = &emulated;
    if (!emulated.open((dir / "ttyDemoBoard").string())) {
        printf("demo: no pseudo-terminal: %s\n", emulated.last_error().c_str());
        return 1;
    }
    printf("  board | %s\n", emulated.port_path().c_str());
    // The system's own port list shows no pseudo-terminals: hand the hub this one.
    std::ofstream(dir / "ports.txt") << emulated.port_path() << " - Emulated Tarvik board - USB\\VID_2341&PID_8036\n";
    setenv("TARVIK_PORT_LIST", (dir / "ports.txt").c_str(), 1);

    say(("The hub: " + program + " in " + dir.string()).c_str());
    tarvik_tools::hub_process running;
    hub = &running;
    if (!running.start(program, dir.string())) {
        printf("demo: the hub could not start\n");
        return 1;
    }
    if (!hub_says("Link established to FSUIPC", start_ms) || !hub_says("Thread for device:0", step_ms)) return 1;

    uint64_t seq = emulated.next_seq();
    say("The board shows what the simulator holds");
    show_board(seq);

    say("Pressing the gear lever button (event 18): gear down");
    uint64_t from = standin.next_write_sequence();
    emulated.press(18);
    show_writes(from, 1);

    say("Flipping the landing-light switch on (event 20): bit 2 of 0x0D0C");
    from = standin.next_write_sequence();
    emulated.press(20);
    show_writes(from, 1);

    say("Turning the heading encoder three clicks (event 48, steps of kind 1)");
    from = standin.next_write_sequence();
    for (int i = 0; i < 3; i++) emulated.step(1, 48);
    show_writes(from, 3);

    say("The simulator climbs to 12000 ft");
    standin.set_value(0x3324, 4, 12000);
    seq = emulated.next_seq();
    show_board(seq);

    say("Releasing the gear lever button: gear up");
    from = standin.next_write_sequence();
    emulated.release(18);
    show_writes(from, 1);
    seq = emulated.next_seq();
    show_board(seq);

    say("Done: the hub stops");
    running.stop();
    fs::remove_all(dir);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s TARVIK_PROGRAM SAMPLE_INI\n", argv[0]);
        return 2;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    return run(fs::absolute(argv[1]).string(), fs::absolute(argv[2]).string());
}
