// sim_standin: the simulator stand-in as a program, for tests in other processes and the demo. It
// serves the offset protocol and takes commands on standard input, one per line, each answered on
// standard output by data lines (if any) and a last line that starts with "ok" or "error". The end of
// standard input stops it. The commands are listed in tools/README.md.
#include "fsuipc.h"
#include "sim_standin.h"
#include "sys.h"

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Base 0 reads "0x3324" as hex, a leading 0 as octal, otherwise decimal. A leading '-' is refused
// here because strtoull would accept and negate it; trailing text or overflow also fails.
bool parse_unsigned(const std::string &text, uint64_t *value) {
    if (text.empty() || text[0] == '-') return false;
    char *end;
    errno = 0;
    *value = strtoull(text.c_str(), &end, 0);
    return *end == 0 && errno == 0;
}

// Negative numbers are stored as their two's complement in the given size.
bool parse_integer(const std::string &text, uint64_t *value) {
    // "-1" with set size 2 stores FF FF, since set_value keeps only the low bytes.
    if (!text.empty() && text[0] == '-') {
        char *end;
        errno = 0;
        long long v = strtoll(text.c_str(), &end, 0);
        *value = (uint64_t)v;
        return *end == 0 && errno == 0;
    }
    return parse_unsigned(text, value);
}

// An odd length fails; empty text gives no bytes and succeeds. The isxdigit test refuses pairs
// such as "+1" or " 1" that strtol would otherwise accept.
bool parse_hex_bytes(const std::string &text, std::string *bytes) {
    if (text.size() % 2) return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        char pair[3] = {text[i], text[i + 1], 0};
        char *end;
        long v = strtol(pair, &end, 16);
        if (*end || !isxdigit((unsigned char)pair[0])) return false;
        bytes->push_back((char)v);
    }
    return true;
}

// Two uppercase hex digits per byte, no separators.
std::string hex_bytes(const uint8_t *data, size_t size) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < size; i++) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}

// Lets GCC check the arguments against the format string.
void reply(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

void reply(const char *format, ...) {
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    // Each reply ends in a newline and is flushed, so a process reading the pipe gets it at once.
    fputs("\n", stdout);
    fflush(stdout);
}

// The byte offsets that sim_standin::corrupt takes; -1 marks an unknown name.
int field_byte(const std::string &name) {
    if (name == "type") return 0;
    if (name == "offset") return 4;
    if (name == "size") return 8;
    if (name == "dest") return 12;
    return -1;
}

// One command; false for "quit".
bool command(sim_standin &standin, const std::string &line) {
    std::istringstream in(line);
    std::string verb, a, b, c;
    in >> verb >> a >> b >> c;
    uint64_t offset = 0, size = 0, value = 0;
    // A blank command gets no reply at all.
    if (verb.empty()) return true;
    if (verb == "set") {
        // Only the start must lie in the space; bytes of a value that run past its end are dropped
        // by set_value.
        if (!parse_unsigned(a, &offset) || offset >= sim_standin::space_size || !parse_unsigned(b, &size) ||
            size < 1 || size > 8 || !parse_integer(c, &value))
            return reply("error usage: set OFFSET SIZE(1-8) VALUE"), true;
        standin.set_value((uint32_t)offset, (uint32_t)size, value);
        reply("ok");
    } else if (verb == "get") {
        if (!parse_unsigned(a, &offset) || offset >= sim_standin::space_size || !parse_unsigned(b, &size) ||
            size < 1 || size > 8)
            return reply("error usage: get OFFSET SIZE(1-8)"), true;
        reply("ok %" PRIu64, standin.get_value((uint32_t)offset, (uint32_t)size));
    } else if (verb == "setbytes") {
        std::string bytes;
        if (!parse_unsigned(a, &offset) || offset >= sim_standin::space_size || !parse_hex_bytes(b, &bytes))
            return reply("error usage: setbytes OFFSET HEXBYTES"), true;
        standin.set_bytes((uint32_t)offset, bytes.data(), (uint32_t)bytes.size());
        reply("ok");
    } else if (verb == "getbytes") {
        // A size of 0 passes and answers "ok " with no hex.
        if (!parse_unsigned(a, &offset) || offset >= sim_standin::space_size || !parse_unsigned(b, &size) ||
            size > sim_standin::space_size)
            return reply("error usage: getbytes OFFSET SIZE"), true;
        std::vector<uint8_t> bytes = standin.get_bytes((uint32_t)offset, (uint32_t)size);
        reply("ok %s", hex_bytes(bytes.data(), bytes.size()).c_str());
    } else if (verb == "writes") {
        uint64_t from = 0;
        if (!a.empty() && !parse_unsigned(a, &from)) return reply("error usage: writes [FROM]"), true;
        // Taken first, so that a write carried out meanwhile is listed by the next call.
        uint64_t next = standin.next_write_sequence();
        // Each entry prints as sequence, time_ms, offset, size and hex data; the closing "ok NEXT"
        // gives the from for the next call: after writes 0 to 4 it says "ok 5".
        for (const sim_standin::write_entry &w : standin.writes(from))
            if (w.sequence < next)
                reply("write %" PRIu64 " %" PRIu64 " 0x%04X %u %s", w.sequence, w.time_ms, (unsigned)w.offset,
                      (unsigned)w.data.size(), hex_bytes(w.data.data(), w.data.size()).c_str());
        reply("ok %" PRIu64, next);
    } else if (verb == "clearwrites") {
        standin.clear_writes();
        reply("ok");
    } else if (verb == "messages") {
        reply("ok %d", standin.messages());
    } else if (verb == "lastmapping") {
        reply("ok %s", standin.last_mapping().c_str());
    } else if (verb == "now") {
        reply("ok %" PRIu64, sys_now_ms());
    } else if (verb == "mode") {
        if (a == "normal") {
            standin.set_behaviour(sim_standin::normal);
        } else if (a == "noreply") {
            standin.set_behaviour(sim_standin::no_reply);
        } else if (a == "badreply") {
            if (!b.empty() && !parse_integer(b, &value))
                return reply("error usage: mode badreply [VALUE]"), true;
            // Through int64_t, "-1" becomes a reply value of -1.
            standin.set_behaviour(sim_standin::bad_reply, (intptr_t)(int64_t)value);
        } else {
            return reply("error usage: mode normal|noreply|badreply [VALUE]"), true;
        }
        reply("ok");
    } else if (verb == "corrupt") {
        uint64_t record = 0;
        if (a == "off") {
            standin.corrupt(-1, 0, 0);
        } else if (parse_unsigned(a, &record) && record < 4096 && field_byte(b) >= 0 &&
                   parse_integer(c, &value)) {
            // value keeps only its low 32 bits.
            standin.corrupt((int)record, field_byte(b), (uint32_t)value);
        } else {
            return reply("error usage: corrupt RECORD type|offset|size|dest VALUE, or corrupt off"), true;
        }
        reply("ok");
    } else if (verb == "quit") {
        reply("ok");
        return false;
    } else {
        reply("error unknown command %s", verb.c_str());
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    // Any argument other than a complete "--class NAME" pair is a usage error.
    const char *class_name = FSUIPC_WINDOW_CLASS;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--class") == 0 && i + 1 < argc) {
            class_name = argv[++i];
        } else {
            fprintf(stderr, "usage: sim_standin [--class UIPCMAIN|FS98MAIN]\n");
            return 2;
        }
    }
    sim_standin standin(class_name);
    if (!standin.start()) {
        reply("error cannot serve %s", class_name);
        return 1;
    }
    // "ready" tells the controlling process that serving has begun before any command is read.
    reply("ready %s", class_name);
    std::string line;
    while (std::getline(std::cin, line)) {
        // A trailing \r is removed, so commands ending in "\r\n" parse the same as "\n".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!command(standin, line)) break;
    }
    // Both the end of input and "quit" reach here.
    standin.stop();
    return 0;
}
