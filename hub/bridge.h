// The offset bridge: board events become offset writes, polled offsets become the numbers the boards
// show.
//
// Principles of operation: an event is matched against the input items of the table by device and
// event number; each matching item reads its offset where its mode needs the current value, computes
// the new value from its mode, type, size, mask and encoding (bridge_rules.h), and writes it, one
// exchange per read and per write. Once per main-loop pass every polled item's offset is read into the
// item's `raw` bytes in a single exchange, and each is turned into one number in `out_values`. Every
// exchange goes through the simulator link (sim_link.h), which drops the link flag when one fails.
//
// Everything here runs on the main thread. The device threads read `out_values` and the items while
// they build frames, under `config_lock`; outputs_poll takes that lock only while it computes the
// outputs, never across an exchange with the simulator.
#pragma once

#include "bridge_rules.h"
#include "config.h"
#include "event_queue.h"
#include "out_values.h"

#include <cstdint>

// out_values (out_values.h) holds one number per item index: the 7-segment value of a NUMERIC_POLLING
// item, the LED state (bit 0) of a DISCRETE_POLLING item. Written by outputs_poll under config_lock;
// never cleared, so after a reload an index keeps its last value until a poll writes it again.

// Kinds 1 and 2 are steps, 4 a release, 8 a press; every other kind drives nothing.
void input_event_dispatch(hub_event event);
// Applies the event with the flag (EVENT_*) to every input item of its device and event number.
void input_event_apply(hub_event event, int flag);
// Reads all polled offsets in one exchange and computes their output values. The number of reads
// queued: 0 when no exchange was made, so that an idle hub may sleep.
int outputs_poll();
