// board_emu: an emulated cockpit board for scripts and demos. It opens a pseudo-terminal (or a port
// given to it), tells where on standard output, takes commands line by line on standard input and
// prints what the host sends it as it arrives.
#include "board_emu.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

volatile sig_atomic_t stop_signal = 0;
void on_signal(int) {
    stop_signal = 1;
}

// Serializes say() between the main thread and the reader thread, which prints frames through the
// on_frame callback, so that their lines never interleave.
std::mutex out_mu;
// Time zero for every stamp, taken when the program starts.
const auto started = std::chrono::steady_clock::now();

void say(const std::string &text) {
    std::lock_guard<std::mutex> lock(out_mu);
    fputs(text.c_str(), stdout);
    fflush(stdout);
}

// Seconds since start at millisecond resolution, right-aligned in nine columns plus a blank; 1234
// ms gives "    1.234 ".
std::string stamp(std::chrono::steady_clock::time_point at) {
    char s[32];
    snprintf(s, sizeof s, "%9.3f ",
             std::chrono::duration_cast<std::chrono::milliseconds>(at - started).count() / 1000.0);
    return s;
}

// Lines of 8 groups, each line headed by the index of its first group's first position or unit.
std::string in_lines(const std::string &head, const std::string &grouped, int per_group_index) {
    std::string out;
    std::istringstream groups(grouped);
    std::string g;
    int i = 0;
    // The groups contain no blanks, because blanks are shown as '.', so splitting on whitespace
    // yields whole groups. Every eighth group starts a line, headed by head on the first line or
    // by blanks of its width after that, then by i times per_group_index, left-aligned in three
    // columns. For LEDs (8 per group), the second line is headed 64.
    while (groups >> g) {
        if (i % 8 == 0) {
            char h[64];
            snprintf(h, sizeof h, "%s%s%-3d ", out.empty() ? "" : "\n",
                     i == 0 ? head.c_str() : std::string(head.size(), ' ').c_str(), i * per_group_index);
            out += h;
        } else {
            out += ' ';
        }
        out += g;
        i++;
    }
    return out + "\n";
}

// In 7SG frames each group is one unit, so lines are indexed by unit. In LED frames each group is
// eight LEDs, so lines are indexed by LED. The payload length is shown in parentheses.
std::string describe(const board_frame &f) {
    switch (f.kind) {
    case board_frame_kind::seg7:
        return in_lines(stamp(f.at) + "7SG(" + std::to_string(f.payload.size()) + ") unit ",
                        board_emu::show_7seg(f.payload), 1);
    case board_frame_kind::led:
        return in_lines(stamp(f.at) + "LED(" + std::to_string(f.payload.size()) + ") led  ",
                        board_emu::show_leds(f.payload), 8);
    case board_frame_kind::det: return stamp(f.at) + "{DET}\n";
    default: return stamp(f.at) + "{" + f.text + "}\n";
    }
}

// Decimal, or hexadecimal with 0x; false when the whole word is not a number.
bool number(const std::string &word, int *value) {
    // The 0x form needs at least one character after the prefix, so a bare "0x" takes the decimal
    // path and fails at the 'x'. errno is cleared so that strtol's range error is seen, and the
    // bounds keep the value within an int.
    if (word.empty()) return false;
    char *end = nullptr;
    errno = 0;
    long v = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')
                 ? strtol(word.c_str() + 2, &end, 16)
                 : strtol(word.c_str(), &end, 10);
    if (*end || errno || v < -0x7fffffffL || v > 0x7fffffffL) return false;
    *value = (int)v;
    return true;
}

// C-style escapes, so that raw bytes such as a NUL (\0) or \xNN can be typed.
std::string unescape(const std::string &s) {
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        switch (c) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '0': out += '\0'; break;
        case 'x':
            if (i + 2 < s.size() && isxdigit((unsigned char)s[i + 1]) && isxdigit((unsigned char)s[i + 2])) {
                out += (char)strtol(s.substr(i + 1, 2).c_str(), nullptr, 16);
                i += 2;
            } else {
                out += 'x';
            }
            break;
        default: out += c;
        }
    }
    return out;
}

const char *usage = "usage: board_emu [options]\n"
                    "  --id N            device id answered to {DET} (decimal or 0xNN; default 5)\n"
                    "  --link NAME       make NAME a symlink to the emulated port\n"
                    "  --attach PATH     use an existing port instead of a new pseudo-terminal\n"
                    "  --no-det          do not answer {DET}\n"
                    "  --det-answer TEXT answer {DET} with TEXT instead (escapes \\0 \\xNN \\r \\n)\n"
                    "  --det-delay MS    answer {DET} after MS milliseconds\n"
                    "  --chatter TEXT    keep sending TEXT (a board that never stops talking)\n"
                    "  --chatter-ms MS   interval of the chatter (default 20)\n"
                    "  --stay            keep running when standard input ends (until a signal)\n"
                    "  --quiet           do not print received frames\n";

const char *commands = "commands:\n"
                       "  press ID [DIGITS]          {8iii} (DIGITS 3, 4, 7 or 8; default 4)\n"
                       "  release ID [DIGITS]        {4iii}\n"
                       "  step KIND ID [DIGITS]      {Kiii}, KIND 1 or 2\n"
                       "  value KIND ID V [DIGITS]   {Kiiivvvv} (default 8 digits)\n"
                       "  frame TEXT                 TEXT as is when it starts with {, else {TEXT}\n"
                       "  raw TEXT                   bytes with escapes \\0 \\xNN \\r \\n \\\\\n"
                       "  bang                       !\n"
                       "  show                       the latest 7SG and LED frames and the counts\n"
                       "  id N | det on|off|TEXT | det-delay MS | chatter TEXT [MS] | chatter off\n"
                       "  vanish | reappear | sleep MS | help | quit\n"
                       "numbers are decimal or 0x hexadecimal\n";

// det_text_set is kept apart from det_text because an empty answer is a valid choice that makes
// the board silent.
struct settings {
    int id = 5;
    std::string link, attach;
    bool no_det = false, det_text_set = false, stay = false, quiet = false;
    std::string det_text, chatter;
    int det_delay = 0, chatter_ms = 20;
};

// An unknown word, a missing value or a non-number where a number is expected makes the whole
// parse fail, and main prints the usage and exits with 2. A repeated option overrides the earlier
// one.
bool parse_options(int argc, char **argv, settings &s) {
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // Consumes the following argument as the option's value by advancing i past it.
        auto next = [&](std::string &v) {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        auto next_number = [&](int &v) {
            std::string w;
            return next(w) && number(w, &v);
        };
        std::string text;
        if (a == "--id") {
            if (!next_number(s.id)) return false;
        } else if (a == "--link") {
            if (!next(s.link)) return false;
        } else if (a == "--attach") {
            if (!next(s.attach)) return false;
        } else if (a == "--no-det") {
            s.no_det = true;
        } else if (a == "--det-answer") {
            if (!next(text)) return false;
            s.det_text = unescape(text);
            s.det_text_set = true;
        } else if (a == "--det-delay") {
            if (!next_number(s.det_delay)) return false;
        } else if (a == "--chatter") {
            if (!next(text)) return false;
            s.chatter = unescape(text);
        } else if (a == "--chatter-ms") {
            if (!next_number(s.chatter_ms)) return false;
        } else if (a == "--stay") {
            s.stay = true;
        } else if (a == "--quiet") {
            s.quiet = true;
        } else {
            return false;
        }
    }
    // --link and --attach are refused together, because only open() makes a link.
    return !(s.link.size() && s.attach.size());
}

std::string opened_line(const board_emu &emu) {
    char id[16];
    snprintf(id, sizeof id, "0x%02X", emu.id());
    std::string line = std::string("board_emu: id ") + id + " port " + emu.port_path();
    // The link is named only when port_name() differs from port_path().
    if (emu.port_name() != emu.port_path()) line += " link " + emu.port_name();
    return line + "\n";
}

// One command line; false when it asks to quit.
bool run_command(board_emu &emu, const std::string &line) {
    // The line is split into words. A trailing '\r' is removed from rest but can remain on the
    // last word.
    std::istringstream in(line);
    std::string cmd;
    if (!(in >> cmd)) return true;
    std::vector<std::string> args;
    for (std::string w; in >> w;)
        args.push_back(w);
    // The text after the command word, blanks inside kept.
    std::string rest = line.substr(line.find(cmd) + cmd.size());
    rest.erase(0, rest.find_first_not_of(" \t"));
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' '))
        rest.pop_back();

    // numbers counts the leading words that parse as numbers, and each command checks both that
    // count and the total. "press 0x1A 3" gives n = {26, 3} and numbers = 2, so 3 digits are used.
    // n is sized like args so that n[1] exists for chatter.
    std::vector<int> n(args.size());
    size_t numbers = 0;
    while (numbers < args.size() && number(args[numbers], &n[numbers]))
        numbers++;
    auto sent = [&](bool ok) {
        if (!ok) say("board_emu: send failed\n");
    };

    if (cmd == "quit" || cmd == "exit") return false;
    if (cmd == "help") {
        say(commands);
    } else if ((cmd == "press" || cmd == "release") && numbers >= 1 && args.size() <= 2) {
        sent(emu.send_event(cmd == "press" ? 8 : 4, n[0], 0, numbers > 1 ? n[1] : 4));
    } else if (cmd == "step" && numbers >= 2 && args.size() <= 3) {
        sent(emu.send_event(n[0], n[1], 0, numbers > 2 ? n[2] : 4));
    } else if (cmd == "value" && numbers >= 3 && args.size() <= 4) {
        sent(emu.send_event(n[0], n[1], n[2], numbers > 3 ? n[3] : 8));
    } else if (cmd == "frame" && !rest.empty()) {
        // Braces are added unless the text already begins with '{'; the text is not unescaped.
        sent(emu.send_raw(rest[0] == '{' ? rest : "{" + rest + "}"));
    } else if (cmd == "raw" && !rest.empty()) {
        sent(emu.send_raw(unescape(rest)));
    } else if (cmd == "bang" && args.empty()) {
        sent(emu.bang());
    } else if (cmd == "show" && args.empty()) {
        auto seg = emu.latest(board_frame_kind::seg7);
        auto led = emu.latest(board_frame_kind::led);
        say(seg ? describe(*seg) : "no 7SG frame yet\n");
        say(led ? describe(*led) : "no LED frame yet\n");
        say("frames received: 7SG " + std::to_string(emu.count(board_frame_kind::seg7)) + ", LED " +
            std::to_string(emu.count(board_frame_kind::led)) + ", DET " +
            std::to_string(emu.count(board_frame_kind::det)) + ", other " +
            std::to_string(emu.count(board_frame_kind::other)) + "\n");
    } else if (cmd == "id" && numbers == 1 && args.size() == 1) {
        emu.set_id(n[0]);
    } else if (cmd == "det" && !rest.empty()) {
        // "on" restores the id-based answer, "off" makes the board silent, and anything else is
        // sent unescaped as the answer.
        if (rest == "on")
            emu.reset_det_answer();
        else if (rest == "off")
            emu.set_det_answer("");
        else
            emu.set_det_answer(unescape(rest));
    } else if (cmd == "det-delay" && numbers == 1 && args.size() == 1) {
        emu.set_det_delay_ms(n[0]);
    } else if (cmd == "chatter" && !args.empty()) {
        // Exactly two words with a numeric second one set both the text and the interval.
        // Otherwise the whole rest is the text, and the interval returns to set_chatter's default
        // of 20 ms.
        if (rest == "off")
            emu.set_chatter("");
        else if (args.size() == 2 && number(args[1], &n[1]))
            emu.set_chatter(unescape(args[0]), n[1]);
        else
            emu.set_chatter(unescape(rest));
    } else if (cmd == "vanish" && args.empty()) {
        emu.vanish();
        say("board_emu: vanished\n");
    } else if (cmd == "reappear" && args.empty()) {
        if (emu.reappear())
            say(opened_line(emu));
        else
            say("board_emu: " + emu.last_error() + "\n");
    } else if (cmd == "sleep" && numbers == 1 && args.size() == 1) {
        // Negative times count as zero. The sleep holds up later commands, while the reader thread
        // keeps printing frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(n[0] < 0 ? 0 : n[0]));
    } else {
        say("board_emu: not understood: " + line + " (type help)\n");
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    settings s;
    // The program exits with 2 on bad options and with 1 when the port cannot be opened.
    if (!parse_options(argc, argv, s)) {
        fputs(usage, stderr);
        return 2;
    }
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_signal; // no SA_RESTART: the wait for input returns and the loop ends
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    // With SIGPIPE ignored, a write to a closed pipe fails with an error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);

    board_emu emu(s.id);
    // When both --no-det and --det-answer are given, the answer wins because it is set last.
    if (s.no_det) emu.set_det_answer("");
    if (s.det_text_set) emu.set_det_answer(s.det_text);
    emu.set_det_delay_ms(s.det_delay);
    // The callback runs on the reader thread; say() takes out_mu, so its output does not mix with
    // the command output.
    if (!s.quiet) emu.on_frame([](const board_frame &f) { say(describe(f)); });
    if (!(s.attach.empty() ? emu.open(s.link) : emu.attach(s.attach))) {
        fprintf(stderr, "board_emu: %s\n", emu.last_error().c_str());
        return 1;
    }
    if (!s.chatter.empty()) emu.set_chatter(s.chatter, s.chatter_ms);
    say(opened_line(emu));

    // Holds the bytes of a line whose newline has not arrived yet.
    std::string pending;
    bool input = true;
    while (!stop_signal) {
        struct pollfd p = {0, POLLIN, 0};
        // Once standard input has ended under --stay, poll with no descriptors only waits 500 ms,
        // so the loop just rechecks the stop flag. A signal interrupts poll, r is negative, and
        // the loop sees the flag.
        int r = input ? poll(&p, 1, 500) : poll(nullptr, 0, 500);
        if (r <= 0) continue;
        char buf[1024];
        ssize_t got = read(0, buf, sizeof buf);
        // At end of input, a last line without a newline is still run. Without --stay the loop
        // ends; with it, input is no longer polled.
        if (got <= 0) {
            if (got < 0 && errno == EINTR) continue;
            if (!pending.empty() && !run_command(emu, pending)) break;
            pending.clear();
            if (!s.stay) break;
            input = false;
            continue;
        }
        pending.append(buf, (size_t)got);
        size_t eol;
        bool quit = false;
        // Runs each complete line in order; a quit command drops the lines after it.
        while (!quit && (eol = pending.find('\n')) != std::string::npos) {
            quit = !run_command(emu, pending.substr(0, eol));
            pending.erase(0, eol + 1);
        }
        if (quit) break;
    }
    // The destructor removes the link; stop the printer first so nothing prints after this line.
    emu.on_frame(nullptr);
    // Stops the reader, closes the port and removes the link before "bye" is printed.
    emu.vanish();
    say("board_emu: bye\n");
    return 0;
}
