#include "netconv/parallel/memory.h"

#ifndef Q_OS_WIN
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace netconv
{

void adviseHugePages([[maybe_unused]] void *data, [[maybe_unused]] qsizetype bytes)
{
#ifdef MADV_HUGEPAGE
    // Only the whole huge pages inside the block: the advice applies to pages, not to bytes.
    constexpr quintptr HUGE_PAGE = quintptr(1) << 21;
    const quintptr start = (quintptr(data) + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const quintptr end = (quintptr(data) + quintptr(bytes)) & ~(HUGE_PAGE - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
#endif
}

void releasePages([[maybe_unused]] void *data, [[maybe_unused]] qsizetype bytes)
{
#ifdef MADV_DONTNEED
    if (bytes <= 0)
        return;
    const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr start = (quintptr(data) + page - 1) & ~(page - 1);
    const quintptr end = (quintptr(data) + quintptr(bytes)) & ~(page - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void *>(start), end - start, MADV_DONTNEED);
#endif
}

} // namespace netconv
