#include <gtest/gtest.h>

#include "game.hpp"

TEST(Shell, placeholder) { SUCCEED(); }
