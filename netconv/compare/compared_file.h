#pragma once

#include "netconv/display/display.h"
#include "netconv/display/trace.h"
#include "netconv/sources/stages.h"

#include <optional>

namespace netconv
{

// A host for reading a file without a window: it shows nothing, keeps the messages in order and
// answers the join question itself.
class ReadingHost : public RecordingHost
{
public:
    explicit ReadingHost(Answer joinMarks) : RecordingHost(false), m_joinMarks(joinMarks) {}
    bool keepsListLines() const override { return false; }
    bool watchesChanges() const override { return false; }

protected:
    Answer answer(const QString &) override { return m_joinMarks; }

private:
    Answer m_joinMarks;
};

// A netlist file as a comparison reads it.
struct ComparedFile {
    NetTable nets;
    SourceFacts facts;
    QStringList messages; // what reading showed, in order; a failure's own message last
};

// Reads the file at `path` (or `given`, its bytes) as a conversion reads its source: kind and
// encoding as `options` say, repeated labels merged, elements checked, the unconnected-net marks
// joined as `joinMarks` answers (kept apart without an answer). Names stay as the file holds
// them; only nets without a name or sharing one with another net are named apart, as for any
// target. Nothing is shown and nothing is written; false when the file cannot be read. The stages
// share their work as `parallel` says. It is readComparedNets and then orderComparedNets.
bool readComparedFile(const Parallel &parallel, const QString &path, const RunOptions &options,
                      std::optional<Answer> joinMarks, ComparedFile &file,
                      const FileContent *given = nullptr);

// The reading up to the nets ordered and merged: their elements stay in the order read, and are
// not checked yet. Pins listed more than once are not looked for: a comparison counts them itself.
bool readComparedNets(const Parallel &parallel, const QString &path, const RunOptions &options,
                      std::optional<Answer> joinMarks, ComparedFile &file,
                      const FileContent *given = nullptr);
// The elements of every net read ordered as a conversion orders them; false, with the message
// last, on a malformed element.
bool orderComparedNets(const Parallel &parallel, ComparedFile &file);

} // namespace netconv
