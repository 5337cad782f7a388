#pragma once

// The message of the error a call must raise.

#include "util/Error.h"

#include <QString>
#include <gtest/gtest.h>
#include <source_location>
#include <string>
#include <utility>

namespace vx9::test {

// Runs `action` and gives the message of the vx9::Error (or of the kind `E`
// of it) that it throws. When it throws none the test fails at the caller's
// line with `failure`, and the message is empty. Other exceptions go on to
// the test as they would without this.
template <class E = Error, class F>
QString errorOf(F &&action, const std::string &failure = "no error",
                const std::source_location where = std::source_location::current())
{
    try {
        std::forward<F>(action)();
    } catch (const E &e) {
        return e.message();
    }
    ADD_FAILURE_AT(where.file_name(), int(where.line())) << failure;
    return {};
}

} // namespace vx9::test
