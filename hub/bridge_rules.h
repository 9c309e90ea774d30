// The offset bridge's arithmetic, apart from any exchange with the simulator: what an event makes of
// an input item's bytes, and what number a polled item's bytes show. Pure functions of the item and
// the bytes; the bridge (bridge.cpp) does the reads and writes around them.
#pragma once

#include "config.h"

#include <cstdint>

// Flags of one application of an event; EVENT_NONE for a kind that drives nothing.
enum { EVENT_STEP = -1, EVENT_RELEASE = 0, EVENT_PRESS = 1, EVENT_NONE = 2 };

// The flag of a board event kind: 1 and 2 are steps, 4 a release, 8 a press; every other kind none.
int event_flag(int kind);

// The bytes an item reads and writes. The loader keeps `size` to 0..8; whatever the table holds,
// nothing goes beyond the 8-byte buffers.
uint32_t item_bytes(const config_item &item);

// What the event with the flag does to the input item: 0 nothing (a STRING item, a loop or limit item
// on a press or release, a mode that takes no events), 1 a write, 2 a read of the offset's current
// bytes and then a write.
int item_event_exchanges(const config_item &item, int flag);
// Turns buffer (CONFIG_RAW_SIZE bytes: the offset's current bytes where item_event_exchanges gives 2,
// else zeros) into the bytes to write for the event with the frame's value and the flag. Only for an
// event item_event_exchanges gives a write for.
void item_event_bytes(const config_item &item, int32_t value, int flag, uint8_t *buffer);

// The number a polled item shows from its offset's bytes: the 7-segment value of a NUMERIC_POLLING
// item (factor 0 counting as 1), the LED state (0 or 1) of a DISCRETE_POLLING item. false when the
// item shows nothing (not polled, or a type without a rule).
bool item_output_value(const config_item &item, const uint8_t *raw, int32_t *value);
