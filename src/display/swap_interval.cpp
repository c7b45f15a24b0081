/*
 * Matches whole names only in an extension string.
 */
#include "display/swap_interval.hpp"

#include <cstring>

bool SwapInterval::listed(const char* extensions, const char* name) {
    const std::size_t length = std::strlen(name);
    // A hit inside a longer name fails an edge test, and the search resumes past it.
    for (const char* at = extensions; at != nullptr && (at = std::strstr(at, name)) != nullptr;
         at += length)
        if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}
