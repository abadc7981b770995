#pragma once

#include <QArrayDataPointer>
#include <QList>
#include <QtGlobal>
#include <new>
#include <type_traits>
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

constexpr qsizetype HUGE_PAGE_BYTES = qsizetype(1) << 21;

// A new block of the kind QString, QByteArray and QList hold, with room for `count` items, held
// once by the pointer returned. The room of a block of a huge page or more starts on a huge page
// boundary and is advised for huge pages to its end: written from end to end, it faults in
// 2 MB at a time, while a block that starts or ends inside a huge page has megabytes of 4 KB
// pages at its ends. The pages before the room's start are never touched.
template <typename T> QArrayDataPointer<T> blockOnHugePages(qsizetype count)
{
    if (count == 0)
        return {};
    const qsizetype bytes = count * qsizetype(sizeof(T));
    const bool large = bytes >= HUGE_PAGE_BYTES;
    const qsizetype slack = large ? 2 * HUGE_PAGE_BYTES / qsizetype(sizeof(T)) + 1 : 0;
    const auto [block, data] = QTypedArrayData<T>::allocate(count + slack);
    if (!block)
        throw std::bad_alloc();
    if (!large)
        return QArrayDataPointer<T>(block, data, 0);
    const quintptr mask = quintptr(HUGE_PAGE_BYTES) - 1;
    T *const room = reinterpret_cast<T *>((quintptr(data) + mask) & ~mask);
    adviseHugePages(room, (bytes + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1));
    return QArrayDataPointer<T>(block, room, 0);
}

// A table (a QList or a std::vector) of `n` default values whose memory was advised for huge
// pages before its values were written; a QList's, a block of huge pages from end to end.
template <typename Table> Table tableOnHugePages(qsizetype n)
{
    using T = typename Table::value_type;
    if constexpr (std::is_same_v<Table, QList<T>>) {
        Table table(blockOnHugePages<T>(n));
        table.resize(n);
        return table;
    } else {
        Table table;
        table.reserve(n);
        // The advice is about the memory, which reserve() has allocated; no value is touched.
        adviseHugePages(table.data(), n * qsizetype(sizeof(T)));
        table.resize(n);
        return table;
    }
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
