#include "netconv/compare/compared_file.h"

namespace netconv
{

bool readComparedFile(const Parallel &parallel, const QString &path, const RunOptions &options,
                      std::optional<Answer> joinMarks, ComparedFile &file, const FileContent *given)
{
    ReadingHost host(joinMarks.value_or(Answer::No));
    Display display(host);
    NameRules asTheyStand;
    asTheyStand.spacesBreak = false;
    asTheyStand.lookAlikes = false;
    NetTable records;
    QString log;
    // Nets without pins are nets of the file like any other.
    const StageResult read =
        READ_SOURCE(display, parallel, path, options, {asTheyStand, asTheyStand, true}, given,
                    records, file.nets, log, file.facts);
    file.messages = host.messages();
    return read == StageResult::Ok;
}

} // namespace netconv
