#pragma once

#include <QString>

#include <cstdio>
#include <cstdlib>

// A property of a fuzz target that failed: libFuzzer takes the abort for a finding and keeps the input.
#define FUZZ_CHECK(condition, ...)                                                                      \
    do {                                                                                                \
        if (!(condition)) {                                                                             \
            std::fprintf(stderr, "property failed at %s:%d: %s\n", __FILE__, __LINE__, #condition);     \
            std::fprintf(stderr, "  %s\n", qUtf8Printable(fuzzing::describe(__VA_ARGS__)));              \
            std::abort();                                                                               \
        }                                                                                               \
    } while (false)

namespace fuzzing {

inline QString describe() { return {}; }
inline QString describe(const QString &text) { return text; }

} // namespace fuzzing
