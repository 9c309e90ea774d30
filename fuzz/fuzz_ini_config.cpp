// The configuration file is typed by hand and edited by the configuration helper: any bytes may reach
// the ini reader and the configuration handler. Each input is loaded as a fresh hub loads its file,
// once as a text in memory and once as a stream (the way the hub reads the file, NUL bytes and all),
// then published and turned into every device's 7-segment and LED frames, where the items' unit,
// position and length values end up as buffer indexes.
#include "config.h"
#include "device.h"
#include "ini.h"
#include "log.h"
#include "out_values.h"
#include "serial.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// What a hub that has just started holds before its first load: a load starts from the frame sizes,
// port names and settings in force.
void fresh_hub() {
    for (serial_worker &w : serial_workers) {
        w.port_name[0] = 0;
        w.numeric_outs_max = 0;
        w.discrete_outs_max = 0;
    }
    for (const settings_row &row : settings_table)
        row.destination[0] = 0;
}

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Values that print widest or strangest in every format.
const int32_t sample_values[] = {0, 1, -1, 5, 12345, 99999999, -99999999, INT32_MAX, INT32_MIN, 0x7FFF};

void build_frames() {
    for (int i = 0; i < CONFIG_ITEMS_MAX; i++)
        out_values[i] = sample_values[i % (sizeof sample_values / sizeof *sample_values)];
    // Exactly the sizes the device thread uses, on the heap, so that one byte past them is caught.
    char *seg7 = (char *)malloc(SEG7_FRAME_SIZE);
    char *led = (char *)malloc(LED_FRAME_SIZE);
    for (int device = 0; device < SERIAL_WORKERS; device++) {
        const serial_worker &w = serial_workers[device];
        int n = build_7seg_frame(config_items, out_values, device, w.numeric_outs_max, seg7);
        check(n >= 5 && n <= SEG7_FRAME_SIZE && memcmp(seg7, "{7SG", 4) == 0 && seg7[n - 1] == '}');
        n = build_led_frame(config_items, out_values, device, w.discrete_outs_max, led);
        check(n >= 5 && n <= LED_FRAME_SIZE && memcmp(led, "{LED", 4) == 0 && led[n - 1] == '}');
    }
    free(seg7);
    free(led);
}

void check_table() {
    check(cur_item >= -1 && cur_item < CONFIG_ITEMS_MAX);
    for (int i = 0; i <= cur_item; i++) {
        // A poll reads `size` bytes into the item's 8-byte `raw`.
        check(config_items[i].size >= 0 && config_items[i].size <= CONFIG_RAW_SIZE);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text((const char *)data, size); // NUL-terminated by the string

    fresh_hub();
    config_load_start();
    ini_read_text(text.c_str(), config_handler, nullptr, config_fault_handler);
    config_publish();
    check_table();
    build_frames();

    fresh_hub();
    config_load_start();
    if (FILE *stream = fmemopen(const_cast<char *>(text.data()), size ? size : 1, "r")) {
        ini_read_stream(stream, config_handler, nullptr, config_fault_handler);
        fclose(stream);
    }
    config_publish();
    check_table();
    build_frames();
    return 0;
}
