// Port discovery and binding, once at start-up: list the serial ports, ask the board behind each one
// for its device id with "{DET}", bind the eight device numbers to ports (a port name configured for a
// device number wins over detection) and start one device thread for each bound device number that
// the configuration mentions.
#pragma once

#include "port_list.h"
#include "serial.h"

// Most lister lines read per scan; only the first PORT_TABLE_SIZE names are taken.
#define PORT_LIST_LINES_MAX 64

// Where the scan gets its lines; port_list_collect unless a test puts its own list here.
typedef int (*port_list_source_fn)(char lines[][PORT_LIST_LINE_SIZE], int max_lines);
extern port_list_source_fn port_list_source;

// Empties the port table and fills it with the names of at most eight listed ports; prints the list.
void port_list_scan();
// Detects, binds and starts the device threads of the eight records (index = device number); closes
// the ports nobody took.
void devices_detect_and_start(serial_worker *workers);
