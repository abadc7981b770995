#include "netconv/compare/compared_file.h"

#include "netconv/netlist/elements.h"
#include "netconv/netlist/ordering.h"

namespace netconv
{

bool readComparedNets(const Parallel &parallel, const QString &path, const RunOptions &options,
                      std::optional<Answer> joinMarks, ComparedFile &file, const FileContent *given)
{
    ReadingHost host(joinMarks.value_or(Answer::No));
    Display display(host);
    NameRules asTheyStand;
    asTheyStand.spacesBreak = false;
    asTheyStand.lookAlikes = false;
    NetTable records;
    QString namesLog;
    QString log;
    // Nets without pins are nets of the file like any other.
    const StageResult read =
        READ_RECORDS(display, parallel, path, options, {asTheyStand, asTheyStand, true}, given,
                     records, namesLog, log, file.facts);
    if (read == StageResult::Ok) {
        SORT_N_A(display, parallel, records);
        SORT_JOIN(display, std::move(records), file.nets, log);
    }
    file.messages = host.messages();
    return read == StageResult::Ok;
}

bool orderComparedNets(const Parallel &parallel, ComparedFile &file)
{
    ReadingHost host(Answer::No);
    Display display(host);
    const StageResult ordered = YOUSO1(display, parallel, file.nets);
    file.messages += host.messages();
    return ordered == StageResult::Ok;
}

bool readComparedFile(const Parallel &parallel, const QString &path, const RunOptions &options,
                      std::optional<Answer> joinMarks, ComparedFile &file, const FileContent *given)
{
    return readComparedNets(parallel, path, options, joinMarks, file, given) &&
           orderComparedNets(parallel, file);
}

} // namespace netconv
