#include "test_seed.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

std::uint32_t TestSeed() {
    std::uint32_t seed = std::random_device{}();
    if (const char *given = getenv("REFRANO_TEST_SEED")) {
        char *end = nullptr;
        errno = 0;
        unsigned long value = strtoul(given, &end, 10);
        if (*given != '\0' && *end == '\0' && errno == 0 && value <= UINT32_MAX)
            seed = static_cast<std::uint32_t>(value);
        else
            fprintf(stderr, "REFRANO_TEST_SEED=%s is not a seed (0 to %u); a new one is drawn\n",
                    given, UINT32_MAX);
    }
    printf("REFRANO_TEST_SEED=%u\n", seed);
    fflush(stdout);
    return seed;
}
