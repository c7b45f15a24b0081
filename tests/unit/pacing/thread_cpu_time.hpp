#pragma once

#include <chrono>

// The processor time the calling thread has used so far, user and system (one source per
// platform in platform/).
std::chrono::nanoseconds threadCpuTime();
