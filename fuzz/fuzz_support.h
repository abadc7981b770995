#pragma once

#include "netconv/display/trace.h"
#include "netconv/netlist/netlist.h"
#include "netconv/parallel/shares.h"

#include <QList>

namespace netconv::fuzz
{

// Records what a run shows and answers the join question with `reply`.
class AnsweringHost : public RecordingHost
{
public:
    explicit AnsweringHost(Answer reply) : m_reply(reply) {}

protected:
    Answer answer(const QString &) override { return m_reply; }

private:
    Answer m_reply;
};

// The two ways a fuzz input is run, whose every result must be the same byte for byte: on the
// calling thread alone at the usual share sizes, as `--threads 1` runs, and on four threads with
// every piece of work split, however small, so that the fuzzer reaches each path taken side by
// side.

inline constexpr ShareSizes SMALL_SHARES{2, 4, 64};

inline const ParallelSettings ONE_THREAD{1, {}};
inline const ParallelSettings SHARED{4, SMALL_SHARES};

inline const Parallel &oneThread()
{
    static Workers workers(ONE_THREAD.threads);
    static const Parallel parallel(workers, ONE_THREAD.sizes);
    return parallel;
}

inline const Parallel &shared()
{
    static Workers workers(SHARED.threads);
    static const Parallel parallel(workers, SHARED.sizes);
    return parallel;
}

// Tables that differ from `nets` by one net or one pin: a net more, the first net gone, the last
// one renamed, the last pin of the last net with pins gone or moved to the first net, and a pin
// more in the last net and in each of the first `spread` nets (among them the last net of a
// piece, where a check that goes piece by piece must notice it).
inline QList<NetTable> tablesOneApart(const NetTable &nets, qsizetype spread)
{
    QList<NetTable> others{nets + NetTable{NET_REC{QStringLiteral("+"), {}}}};
    if (nets.isEmpty())
        return others;
    others.append(nets.mid(1));
    others.append(nets);
    others.last().last().NET_LABEL += u'+';
    for (qsizetype n = nets.size() - 1; n >= 0; --n) {
        const NodeList &list = nets[n].NODE_LIST;
        if (list.isEmpty())
            continue;
        NetTable fewer = nets;
        fewer[n].NODE_LIST = {};
        for (qsizetype i = 0; i + 1 < list.size(); ++i)
            fewer[n].NODE_LIST.append(list[i]);
        others.append(fewer);
        if (n > 0) {
            fewer[0].NODE_LIST.append(list[list.size() - 1]);
            others.append(fewer);
        }
        break;
    }
    for (qsizetype n = 0; n < nets.size(); ++n) {
        if (n >= spread && n + 1 < nets.size())
            continue;
        others.append(nets);
        others.last()[n].NODE_LIST.append(ElementView{u"+", u"1", false});
    }
    return others;
}

} // namespace netconv::fuzz
