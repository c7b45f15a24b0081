#pragma once

#include <cstdint>

// The kernel's own layout of sched_setattr's and sched_getattr's argument (the C library here
// has no wrapper for either, and the kernel's header clashes with its <sched.h>).
struct SchedulingAttributes {
    std::uint32_t size;
    std::uint32_t policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime; // for a normal thread, from Linux 6.12 on: the turn it asks for
    std::uint64_t deadline;
    std::uint64_t period;
};
