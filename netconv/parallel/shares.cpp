#include "netconv/parallel/shares.h"

#include <QStringList>
#include <QThread>
#include <algorithm>

namespace netconv
{

ParallelSettings defaultParallelSettings()
{
    ParallelSettings settings;
    settings.threads = std::clamp<qsizetype>(QThread::idealThreadCount(), 1, MAX_SHARES);
    const QStringList sizes =
        QString::fromLocal8Bit(qgetenv("NETCONV_SHARE_SIZES")).split(u',', Qt::SkipEmptyParts);
    if (sizes.size() == 3) {
        qsizetype *const fields[] = {&settings.sizes.nets, &settings.sizes.entries,
                                     &settings.sizes.bytes};
        for (qsizetype i = 0; i < 3; ++i) {
            bool ok = false;
            const qsizetype size = sizes[i].toLongLong(&ok);
            if (ok && size >= 1)
                *fields[i] = size;
        }
    }
    return settings;
}

std::vector<qsizetype> sharesOf(qsizetype n, qsizetype from)
{
    Q_ASSERT(from >= 1);
    const qsizetype count =
        n < from ? 1 : std::min(MAX_SHARES, std::max<qsizetype>(2, 2 * n / from));
    std::vector<qsizetype> starts;
    starts.reserve(size_t(count) + 1);
    for (qsizetype t = 0; t <= count; ++t)
        starts.push_back(n * t / count);
    return starts;
}

} // namespace netconv
