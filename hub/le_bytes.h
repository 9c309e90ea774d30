// Little-endian numbers in byte buffers: the offset protocol's records and the simulator's offsets
// are little-endian whatever the host, and buffers may be unaligned.
#pragma once

#include <cstdint>

inline uint32_t get_u16(const uint8_t *p) { return p[0] | (uint32_t)p[1] << 8; }

inline uint32_t get_u32(const uint8_t *p) {
    return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

inline void put_u16(uint8_t *p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

inline void put_u32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = (uint8_t)(v >> (8 * i));
}
