// The start-up's Windows side: the environment is the process's own, so the test puts it back.
#include <cstdlib>
#include <string>

#include <windows.h>

#include <gtest/gtest.h>

#include "start_up/start_up.hpp"

namespace {

TEST(StartUp, ThePlayersDrawingThreadCountIsKept) {
    _putenv_s("LP_NUM_THREADS", "1");
    StartUp::spreadSoftwareDrawing();
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "1");

    _putenv_s("LP_NUM_THREADS", ""); // removes it
    ASSERT_EQ(std::getenv("LP_NUM_THREADS"), nullptr);
    StartUp::spreadSoftwareDrawing();
    DWORD_PTR process = 0, system = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
    int cores = 0;
    for (DWORD_PTR mask = process; mask != 0; mask &= mask - 1)
        ++cores;
    const char* set = std::getenv("LP_NUM_THREADS");
    if (cores < 2)
        EXPECT_EQ(set, nullptr) << "a single core keeps the renderer's own choice";
    else
        EXPECT_EQ(set == nullptr ? 0 : std::atoi(set), cores + 1);
    _putenv_s("LP_NUM_THREADS", "");
}

} // namespace
