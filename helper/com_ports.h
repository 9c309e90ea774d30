// The serial ports of this computer for the port list: on Windows the present devices of the setup
// class "Ports" whose "portname" is "com" and a positive number (COM3, COM10), read through the
// configuration manager; elsewhere the serial ports with hardware behind them (ttyACM0, ttyUSB1).
//
// Module state (one enumeration at a time, on one thread): the position in the device list and, on
// Windows, the configuration manager library, loaded on first use and released when a list ends.
#pragma once

#include "sys.h"

// Room for a port name with its terminator; a name that needs more is not reported.
#define COM_PORT_NAME_SIZE 20

// The list of present port devices to walk with NextComPortName; SYS_NO_HANDLE when there is none.
sys_handle OpenPortsDeviceList();
// Copies the next COM port name of the list into name (COM_PORT_NAME_SIZE bytes): 1; or 0 at the end
// of the list or on a failure, and then the list is released (do not use it again); -1 when exactly
// one of the two is missing (0 / nullptr). Both missing: back to the start of a list, 0.
int NextComPortName(sys_handle list, char *name);
// Every COM port name as a line "%s\n", one after another into buffer (size bytes with the
// terminating NUL); the number of lines written. A line that does not fit is left out. With no line
// written the buffer is not touched.
int EnumerateComPorts(char *buffer, int size);

// EnumerateComPorts on a list of OpenPortsDeviceList, walked from its start; the list is released.
int WriteComPortLines(sys_handle list, char *buffer, int size);
