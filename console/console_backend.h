// The console module's own seam between its portable half and its two backends; not for the
// module's users.
#pragma once

namespace console_backend {
// Writes text already in code page 866 to standard error.
void write_err(const char *text, int length);
} // namespace console_backend
