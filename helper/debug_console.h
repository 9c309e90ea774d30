// The helper's debug console: where its console lines (formatted prints to standard output, coloured
// with console_color) become visible. It is open only while "Console ON/OFF" has it on; otherwise the
// lines go to the null device. A stream is never closed, because the serial reader thread may print
// at any moment.
//
// Windows: a console window of its own ("Debug console"), standard output and standard error opened
// on it, and both put on the null device again when it closes. Elsewhere: the standard output the
// program was started with; standard error keeps carrying the toolkit's and the sanitizers'
// diagnostics and is left alone.
//
// All four run on the GUI thread.
#pragma once

// At the program's start, before the dialog: the console is closed.
void DebugConsoleStart();
// "Console ON/OFF".
void DebugConsoleOpen();
void DebugConsoleClose();
// When the dialog goes: the standard streams as they were before they were hidden.
void DebugConsoleEnd();
