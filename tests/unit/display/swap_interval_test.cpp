#include <gtest/gtest.h>

#include "display/swap_interval.hpp"

// A driver's extension string is read by whole names: a name that only starts like the one
// asked for, or ends like it, must not switch on a way to set the interval that is not there.
TEST(SwapInterval, anExtensionIsListedOnlyByItsWholeName) {
    struct Case {
        const char* extensions;
        bool listed;
    };
    const Case cases[] = {
        {"GLX_EXT_swap_control", true},                                  // alone
        {"GLX_EXT_swap_control GLX_SGI_swap_control", true},             // first
        {"GLX_ARB_create_context GLX_EXT_swap_control", true},           // last
        {"GLX_ARB_multisample GLX_EXT_swap_control GLX_OML_sync", true}, // between
        {"GLX_EXT_swap_control_tear", false},                            // a longer name
        {"GLX_EXT_swap_control_tear GLX_EXT_swap_control", true},        // and then its own
        {"XGLX_EXT_swap_control", false},                                // ends like it
        {"GLX_MESA_swap_control GLX_SGI_swap_control", false},           // others only
        {"", false},                                                     // none
        {nullptr, false},                                                // no string at all
    };
    for (const Case& c : cases)
        EXPECT_EQ(SwapInterval::listed(c.extensions, "GLX_EXT_swap_control"), c.listed)
            << (c.extensions ? c.extensions : "(null)");
}
