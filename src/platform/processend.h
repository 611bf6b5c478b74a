#pragma once

#include <cstdint>

// Ends the process `pid` at once (a renderer stuck in a script). False when
// it could not be ended, e.g. because it has already gone.
bool endProcess(std::int64_t pid);
