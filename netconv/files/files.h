#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace netconv
{

// The whole content of a file, opened by the bytes of its path (see local_path.h). `error` is ""
// on success; otherwise it is the reason, and `opened` tells whether the file could be opened.
struct FileContent {
    QByteArray bytes;
    bool opened = false;
    QString error;
};
// Runs part(k) for every k below `parts`, in any order, side by side or one after the other.
using InParts = std::function<void(qsizetype parts, const std::function<void(qsizetype)> &part)>;
// How a large regular file is read: in parts through `inParts`, when one is given, from `from`
// bytes on, so that the system's copying and its work for the fresh memory can be shared by
// threads.
struct PartReading {
    InParts inParts;
    qsizetype from = 0;
};
FileContent readWholeFile(const QString &path, const PartReading &parts = {});

// What is at a path now, looked at by the bytes of its name (local_path.h). A link at the end of
// the path is reported as a link, not followed; only `leadsToDirectory` looks through it.
struct PathEntry {
    enum class Kind { Missing, Regular, Directory, Link, Device, Fifo, Socket, Other };
    Kind kind = Kind::Missing;
    bool leadsToDirectory = false; // a directory, or a link that ends at one
    unsigned permissions = 0;      // of the entry itself
    QString error;                 // why it could not be looked at; "" otherwise
};
PathEntry inspectPath(const QString &path);

// What file a path names, whether or not it exists: two names of one existing file (a hard link,
// or a link to it) give one key, and so does the same name in the same directory once links and
// "." and ".." in the directories are resolved. Keys compare, sort and hash, so that many paths
// are compared at once.
QByteArray fileKey(const QString &path);
// Whether two paths name the same file: the same fileKey.
bool sameFile(const QString &a, const QString &b);

// The text of an errno value, as Qt gives it for its own file errors.
QString systemErrorText(int error);

} // namespace netconv
