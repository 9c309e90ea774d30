// The hub's hot paths in-process, with Google Benchmark: frame decoding (each board byte goes through
// the frame reader, each frame end through the decoder), the event queue between the device threads
// and the main loop, event application and output polling against the in-process simulator stand-in
// (every exchange a real round trip of the transport), and the 7-segment and LED frame building that
// runs under the configuration lock.
//
//   bench_micro [--benchmark_format=json] [other Google Benchmark options]
#include "bridge.h"
#include "config.h"
#include "device.h"
#include "event_queue.h"
#include "out_values.h"
#include "sim_link.h"
#include "sim_standin.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

void frame_decode_bench(benchmark::State &state) {
    static const char *const texts[] = {"", "", "", "812", "8012", "", "", "1020064", "80120064"};
    int length = (int)state.range(0);
    const char *text = texts[length];
    hub_event e;
    for (auto _ : state) {
        benchmark::DoNotOptimize(frame_decode(text, length, 3, &e));
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(frame_decode_bench)->Name("frame_decode")->Arg(3)->Arg(4)->Arg(7)->Arg(8);

// A whole frame as the device thread handles it, byte by byte.
void frame_bytes_bench(benchmark::State &state) {
    const char *frame = state.range(0) == 4 ? "{8012}" : "{80120064}";
    size_t n = strlen(frame);
    frame_reader reader;
    frame_reader_clear(&reader);
    hub_event e;
    for (auto _ : state) {
        for (size_t i = 0; i < n; i++)
            if (frame_take_byte(&reader, frame[i]) == BYTE_FRAME_END)
                benchmark::DoNotOptimize(frame_decode(reader.text, reader.length, 3, &e));
        benchmark::DoNotOptimize(e);
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * n));
}
BENCHMARK(frame_bytes_bench)->Name("frame_take_byte+decode")->Arg(4)->Arg(8);

// One put and one get; with several threads, each puts and gets, so that the lock is contended as
// eight device threads and the main loop contend for it.
void event_put_get_bench(benchmark::State &state) {
    if (state.thread_index() == 0) {
        event_queue_init();
        event_queue_enable();
    }
    hub_event e = {8, 0, 18, 0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(event_put(e));
        benchmark::DoNotOptimize(event_get(&e));
    }
}
BENCHMARK(event_put_get_bench)->Name("event_put+event_get")->ThreadRange(1, 8)->UseRealTime();

// A put that finds the ring full: what a device thread pays for an event it loses.
void event_put_full_bench(benchmark::State &state) {
    event_queue_init();
    event_queue_enable();
    hub_event e = {8, 0, 18, 0};
    while (event_put(e)) {
    }
    for (auto _ : state) benchmark::DoNotOptimize(event_put(e));
}
BENCHMARK(event_put_full_bench)->Name("event_put_full_ring");

// --- against the stand-in ------------------------------------------------------------------------

sim_standin *standin;

bool link_up(benchmark::State &state) {
    if (sim_link_state()) return true;
    state.SkipWithError("no simulator link");
    return false;
}

void clear_items() {
    memset(config_items, 0, sizeof config_items);
}

// Item 0: a DISCRETE_EVENT button (a read and a write); item 1: a NUMERIC_EVENT (a write alone).
void event_items() {
    clear_items();
    config_item &button = config_items[0];
    button.mode = MODE_DISCRETE_EVENT;
    button.id = 1;
    button.offset = 0x6000;
    button.size = 4;
    button.type = TYPE_INT;
    button.enci[0] = 0;
    button.enci[1] = 1;
    config_item &value = config_items[1];
    value.mode = MODE_NUMERIC_EVENT;
    value.id = 2;
    value.offset = 0x6004;
    value.size = 4;
    value.type = TYPE_INT;
}

void input_event_apply_bench(benchmark::State &state) {
    event_items();
    if (!link_up(state)) return;
    hub_event e = {8, 0, (uint16_t)state.range(0), 1234};
    int flag = EVENT_PRESS;
    for (auto _ : state) {
        input_event_apply(e, flag);
        flag = flag == EVENT_PRESS ? EVENT_RELEASE : EVENT_PRESS;
    }
    link_up(state);
    state.SetLabel(state.range(0) == 1 ? "DISCRETE_EVENT: read + write" : "NUMERIC_EVENT: write");
}
BENCHMARK(input_event_apply_bench)->Name("input_event_apply")->Arg(1)->Arg(2)->UseRealTime();

// n polled items: numeric ones on the units of device 0, every fourth an LED.
void polled_items(int n) {
    clear_items();
    for (int i = 0; i < n; i++) {
        config_item &item = config_items[i];
        item.offset = 0x7000 + 4 * (uint32_t)i;
        item.size = 4;
        item.type = TYPE_INT;
        item.port = 0;
        if (i % 4 == 3) {
            item.mode = MODE_DISCRETE_POLLING;
            item.pos = i / 4;
        } else {
            item.mode = MODE_NUMERIC_POLLING;
            item.dev = i % 16;
            item.len = 8;
            item.factor = 1;
        }
    }
}

void outputs_poll_bench(benchmark::State &state) {
    int n = (int)state.range(0);
    polled_items(n);
    if (!link_up(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(outputs_poll());
    link_up(state);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(outputs_poll_bench)->Name("outputs_poll")->Arg(1)->Arg(8)->Arg(64)->Arg(512)->UseRealTime();

// --- frame building ---------------------------------------------------------------------------

void build_7seg_bench(benchmark::State &state) {
    polled_items((int)state.range(0));
    for (int i = 0; i < CONFIG_ITEMS_MAX; i++) out_values[i] = 12345678 + i;
    static char frame[SEG7_FRAME_SIZE];
    for (auto _ : state) {
        benchmark::DoNotOptimize(build_7seg_frame(config_items, out_values, 0, 128, frame));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(build_7seg_bench)->Name("build_7seg_frame")->Arg(64)->Arg(512);

void build_led_bench(benchmark::State &state) {
    polled_items((int)state.range(0));
    for (int i = 0; i < CONFIG_ITEMS_MAX; i++) out_values[i] = i & 1;
    static char frame[LED_FRAME_SIZE];
    for (auto _ : state) {
        benchmark::DoNotOptimize(build_led_frame(config_items, out_values, 0, 64, frame));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(build_led_bench)->Name("build_led_frame")->Arg(64)->Arg(512);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // The client logs to tarvik.log in the current directory, and prints: keep both out of the way.
    char dir[] = "/tmp/tarvik-bench-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
    sim_standin::isolate();
    sim_standin server;
    standin = &server;
    if (!server.start()) {
        fprintf(stderr, "bench_micro: the simulator stand-in could not start\n");
        return 1;
    }
    fflush(stdout);
    int saved = dup(1);
    if (!freopen("/dev/null", "w", stdout)) return 1;
    if (sim_link_open()) sim_link_set();
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    if (!sim_link_state()) fprintf(stderr, "bench_micro: no simulator link: the exchange benchmarks fail\n");

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server.stop();
    remove("tarvik.log");
    if (chdir("/") == 0) rmdir(dir);
    return 0;
}
