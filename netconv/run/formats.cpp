#include "netconv/run/formats.h"

#include "netconv/writers/pads.h"
#include "netconv/writers/protel.h"
#include "netconv/writers/wrapping.h"

#include <QFileInfo>

namespace netconv
{

const QList<TargetFormat> &targetFormats()
{
    static const QList<TargetFormat> table = {
        {QStringLiteral("Telesis_Net"), QStringLiteral("Telesis"), QStringLiteral("-Telesis.NET"),
         ALLEGLO_WRITE},
        {QStringLiteral("Allegro_Net"), QStringLiteral("Allegro"), QStringLiteral("-Allegro.NET"),
         ALLEGLO_WRITE},
        {QStringLiteral("CR5000_Net"), QStringLiteral("CR5000/3000"), QStringLiteral("-CR.NET"),
         CR_WRITE},
        {QStringLiteral("PADS_Net"), QStringLiteral("PADS"), QStringLiteral("-PADS.NET"),
         PADS_WRITE},
        {QStringLiteral("DKMAGIC_Net"), QStringLiteral("DK-Magic"), QStringLiteral("-DK.NET"),
         DK_MAGIC_WRITE},
        {QStringLiteral("Protel_Net"), QStringLiteral("Protel"), QStringLiteral("-Protel.NET"),
         PROTEL_WRITE},
        {QString(), QStringLiteral("HalvoCAD"), QStringLiteral("-Hlv.NET"), HALVOCAD_WRITE},
    };
    return table;
}

QString programNameOf(const QString &programPath)
{
    QString name = QFileInfo(programPath).fileName();
    // Windows file names ignore case, so "PADS_Net.EXE" runs as PADS_Net.
    if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

const TargetFormat &formatForProgram(const QString &programName)
{
    const QList<TargetFormat> &table = targetFormats();
    for (qsizetype i = 0; i + 1 < table.size(); ++i) {
        if (table[i].programName == programName)
            return table[i];
    }
    return table.last();
}

const TargetFormat *formatByDisplayName(const QString &name)
{
    for (const TargetFormat &format : targetFormats()) {
        if (format.displayName.compare(name, Qt::CaseInsensitive) == 0)
            return &format;
    }
    return nullptr;
}

namespace
{

// The position of the last separator in SE, or -1.
qsizetype lastSeparator(const QString &SE, QStringView separators)
{
    for (qsizetype i = SE.size() - 1; i >= 0; --i) {
        if (separators.contains(SE[i]))
            return i;
    }
    return -1;
}

} // namespace

QString FILE_PASSNAME(const QString &SE, QStringView separators)
{
    return SE.left(lastSeparator(SE, separators) + 1);
}

QString FILE_NAME(const QString &SE, QStringView separators)
{
    const QString component = SE.mid(lastSeparator(SE, separators) + 1);
    const qsizetype dot = component.indexOf(u'.');
    return dot < 0 ? component : component.left(dot);
}

QStringView pathSeparators()
{
#ifdef Q_OS_WIN
    return u"/\\";
#else
    return u"/";
#endif
}

RunPaths runPaths(const QString &SE, const TargetFormat &format, QStringView separators)
{
    const QString directory = FILE_PASSNAME(SE, separators);
    return {directory + FILE_NAME(SE, separators) + format.suffix, directory + LOG_FILE_NAME};
}

} // namespace netconv
