// Test support: the seed of a test's random draws. Each run draws a new one, unless
// REFRANO_TEST_SEED gives it to replay a run; either way it is printed, for the replay.
#pragma once

#include <cstdint>

std::uint32_t TestSeed();
