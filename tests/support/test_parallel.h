#pragma once

#include "netconv/parallel/shares.h"

namespace netconv::test
{

// Share sizes that split the smallest work in shares: with them a test's few nets, elements and
// bytes take every path that a large board takes side by side.
inline constexpr ShareSizes SMALL_SHARES{2, 4, 64};

// Four threads and SMALL_SHARES, for the stages under test.
const Parallel &testParallel();
// The calling thread alone and the usual share sizes: what `--threads 1` runs.
const Parallel &oneThread();

} // namespace netconv::test
