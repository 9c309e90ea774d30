// The hub program: set up the console, relaunch without a console window when asked, run the loop.
#include "console.h"
#include "hub_main.h"
#include "sys.h"

#include <cstring>

int main(int argc, char **argv) {
    console_init(HUB_TITLE);

    char path[261];
    int length = sys_own_path(path, (int)sizeof path);
    if (length > 4 && path[length - 4] == '.') path[length - 4] = 0; // the ".exe" goes

    // The copy gets no argument, so it runs the loop itself in this same directory.
    if (argc > 1 && strcmp(argv[1], "AS_DAEMON") == 0 && sys_start_detached(path)) return 0;
    hub_main_loop();
}
