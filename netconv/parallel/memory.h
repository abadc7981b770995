#pragma once

#include <QtGlobal>
#include <utility>

namespace netconv
{

// Asks the system to back a large block that is about to be written for the first time, from end
// to end, with huge pages where it can: 2 MB pages take a five-hundredth of the page faults of
// 4 KB ones. Only for blocks written whole, as a huge page is held whole once touched.
void adviseHugePages(void *data, qsizetype bytes);

// Gives the whole pages inside a block, whose contents will not be read again, back to the
// system; they read as zeros if touched again.
void releasePages(void *data, qsizetype bytes);

// A hint that `address` will be read soon, for loops that visit memory in an order far from the
// one it was written in.
inline void prefetch([[maybe_unused]] const void *address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#endif
}

// A table (a QList or a std::vector) of `n` default values whose memory was advised for huge
// pages before its values were written.
template <typename Table> Table tableOnHugePages(qsizetype n)
{
    Table table;
    table.reserve(n);
    // The advice is about the memory, which reserve() has allocated; no value is touched.
    adviseHugePages(table.data(), n * qsizetype(sizeof(*table.data())));
    table.resize(n);
    return table;
}

// For a program that ends right after: `value` is left to the system, which takes the whole heap
// back at once, instead of being freed block by block (a tenth of a large board's run). Builds
// with the leak checker free it as usual.
template <typename T> void leaveToExit(T &value)
{
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool leakChecked = true;
#elif defined(__has_feature)
    constexpr bool leakChecked = __has_feature(address_sanitizer);
#else
    constexpr bool leakChecked = false;
#endif
    if (!leakChecked)
        static_cast<void>(new T(std::move(value)));
}

} // namespace netconv
