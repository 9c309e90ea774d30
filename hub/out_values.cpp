/*
 * One 32-bit output value per configuration item, zero at start-up.
 */
#include "out_values.h"

int32_t out_values[CONFIG_ITEMS_MAX];
