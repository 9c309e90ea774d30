// The hub's version text, as its titles and log lines show it.
#pragma once

#define HUB_VERSION "0.7.7.1.experimental"
