#pragma once

#include "netconv/netlist/netlist.h"

#include <algorithm>

namespace netconv
{

// A loop that reads every net of a large board in label order waits mostly for memory: once
// sorted, each net's label, element places and element texts lie far apart, on pages the
// processor has not mapped of late, and for those this machine drops prefetch hints. Plain loads
// are not dropped, and in a tight loop many of them are under way at once. So such a loop takes
// the nets in runs of WARM_NETS: it first loads what each net of the run will read, then works
// on the run while it is in the cache. A long list is warmed WARM_ELEMENTS elements at a time in
// the same way.
constexpr qsizetype WARM_NETS = 256;
constexpr qsizetype WARM_ELEMENTS = 256;

// Makes the compiler compute `value` although nothing uses it.
template <typename T> inline void keep([[maybe_unused]] T value)
{
#if defined(__GNUC__)
    asm volatile("" : : "r"(value));
#endif
}

// Reads the first and the last character of `text`, for their cache lines alone.
inline void warmText(QStringView text)
{
    if (!text.isEmpty())
        keep(text.front().unicode() ^ text.back().unicode());
}

// Loads the texts of elements [from, to) of `list`.
inline void warmElements(const NodeList &list, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i)
        warmText(list.textAt(i));
}

// In a loop over a long list, at every WARM_ELEMENTS-th element i after the first run (which
// warmNets loaded), loads the texts of the run that i begins.
inline void warmRunAt(const NodeList &list, qsizetype i)
{
    if (i % WARM_ELEMENTS == 0 && i != 0)
        warmElements(list, i, std::min(list.size(), i + WARM_ELEMENTS));
}

// Loads what nets [from, to) hold: each label, and the places and texts of each list's first
// WARM_ELEMENTS elements. The places come first, for all the nets, so that the texts they point
// to are asked for together after them.
inline void warmNets(const NET_REC *nets, qsizetype from, qsizetype to)
{
    for (qsizetype n = from; n < to; ++n) {
        warmText(nets[n].NET_LABEL);
        if (!nets[n].NODE_LIST.isEmpty())
            keep(nets[n].NODE_LIST.textAt(0).data());
    }
    for (qsizetype n = from; n < to; ++n) {
        const NodeList &list = nets[n].NODE_LIST;
        warmElements(list, 0, std::min(list.size(), WARM_ELEMENTS));
    }
}

} // namespace netconv
