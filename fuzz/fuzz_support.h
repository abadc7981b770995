#pragma once

#include "netconv/display/trace.h"
#include "netconv/parallel/shares.h"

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

} // namespace netconv::fuzz
