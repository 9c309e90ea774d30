// The output values: one number per configuration item, computed from the polled offsets on the
// main thread and shown by the device threads in their 7-segment and LED frames.
//
// Written only while holding config_lock (config.h), and read only under it, so that a frame never
// mixes values of two polls with the items of another load.
#pragma once

#include "config.h"

#include <cstdint>

extern int32_t out_values[CONFIG_ITEMS_MAX];
