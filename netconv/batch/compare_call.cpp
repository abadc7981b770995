#include "netconv/batch/compare_call.h"

#include "netconv/batch/batch.h"
#include "netconv/compare/compared_file.h"
#include "netconv/compare/comparison.h"
#include "netconv/netlist/readable_path.h"
#include "netconv/parallel/memory.h"

#include <QFile>
#include <QJsonDocument>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace netconv
{

int runCompareCall(const CompareCall &call)
{
    std::optional<FileContent> standardInput;
    if (call.files.contains(u"-"_s)) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            writeStream(stderr, Batch::tr("netconv: cannot read standard input: %1")
                                        .arg(in.errorString())
                                        .toUtf8() +
                                    '\n');
            return BatchUsage;
        }
        standardInput = FileContent{in.readAll(), true, {}};
    }
    // The two files are read side by side, their stages sharing one set of threads.
    const ParallelSettings settings = defaultParallelSettings();
    Workers workers(settings.threads);
    const Parallel parallel(workers, settings.sizes);
    ComparedFile files[2];
    bool readOk[2] = {false, false};
    parallel.forEach(2, [&](size_t side) {
        const QString &path = call.files[side];
        readOk[side] = readComparedNets(parallel, path, call.reading, call.joinMarks, files[side],
                                        path == u"-" ? &*standardInput : nullptr);
    });
    // Two files that hold the same nets in the same order once merged, the common case, are told
    // the same without ordering their elements; only differences need them ordered to be listed.
    std::optional<NetlistComparison> comparison;
    if (readOk[0] && readOk[1])
        comparison = sameInAnyOrder(parallel, files[0].nets, files[1].nets);
    if (!comparison) {
        parallel.forEach(2, [&](size_t side) {
            if (readOk[side])
                readOk[side] = orderComparedNets(parallel, files[side]);
        });
    }
    for (int side : {0, 1}) {
        if (!readOk[side]) {
            const QString message =
                files[side].messages.isEmpty() ? QString() : files[side].messages.last();
            writeStream(stderr, withLfLineEnds(message).toUtf8() + '\n');
        }
    }
    if (!readOk[0] || !readOk[1])
        return BatchUsage;
    if (!comparison)
        comparison = compareNetlists(parallel, files[0].nets, files[1].nets);
    const bool same = comparison->same(call.ignoreNames);
    QByteArray out;
    if (call.json) {
        QJsonObject object = comparisonJson(*comparison, call.ignoreNames);
        const char *sides[2] = {"a", "b"};
        for (int side : {0, 1}) {
            const QString key = QString::fromLatin1(sides[side]);
            object.insert(key, readablePath(call.files[side]));
            object.insert(key + u"_format"_s, sourceKindName(files[side].facts.kind));
            object.insert(key + u"_encoding"_s, files[side].facts.encoding);
        }
        out = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    } else {
        const QString names[2] = {
            u"%1（%2, %3）"_s.arg(readablePath(call.files[0]), sourceKindName(files[0].facts.kind),
                                  files[0].facts.encoding),
            u"%1（%2, %3）"_s.arg(readablePath(call.files[1]), sourceKindName(files[1].facts.kind),
                                  files[1].facts.encoding)};
        out = comparisonReport(*comparison, names[0], names[1], call.ignoreNames)
                  .join(u'\n')
                  .toUtf8() +
              '\n';
    }
    if (!writeStream(stdout, out)) {
        writeStream(stderr, Batch::tr("netconv: cannot write to standard output").toUtf8() + '\n');
        return BatchUsage;
    }
    // The program ends here: the nets read are left to the system, as a conversion leaves its own.
    for (ComparedFile &file : files)
        leaveToExit(file.nets);
    return same ? BatchOk : BatchFailed;
}

} // namespace netconv
