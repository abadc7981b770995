#pragma once

#include "netconv/display/display.h"
#include "netconv/sources/stages.h"

#include <QStringList>
#include <optional>

namespace netconv
{

// netconv --compare A B: both files read as a conversion reads its source, their nets compared,
// the report (or with `json` one JSON object) on standard output. Returns 0 when they have the
// same nets with the same names and pins, 1 when they differ, 2 when a file cannot be read.
struct CompareCall {
    QStringList files; // A and B; "-" for standard input
    RunOptions reading;
    std::optional<Answer> joinMarks;
    bool ignoreNames = false;
    bool json = false;
};
int runCompareCall(const CompareCall &call);

} // namespace netconv
