/*
 * Prints by explicit length, as a string_view may lack a terminator.
 */
#include "app/ExitCodes.h"

#include <cstdio>

int Fail(int code, std::string_view message) {
    std::fprintf(stderr, "kunai-race: %.*s\n", static_cast<int>(message.size()), message.data());
    return code;
}
