#pragma once

#include "core/channeltable.h"

// Runs the client for `channel`: creates the browser profile and the windows,
// runs the event loop, and returns the process's exit status (0 when the
// player leaves, 1 when start-up fails).
int runClient(int argc, char **argv, const ChannelConfig &channel);
