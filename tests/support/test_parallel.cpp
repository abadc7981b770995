#include "support/test_parallel.h"

namespace netconv::test
{

const Parallel &testParallel()
{
    static Workers workers(4);
    static const Parallel parallel(workers, SMALL_SHARES);
    return parallel;
}

const Parallel &oneThread()
{
    static Workers workers(1);
    static const Parallel parallel(workers);
    return parallel;
}

} // namespace netconv::test
