#include "netconv/run/formats.h"

#include "netconv/writers/pads.h"
#include "netconv/writers/protel.h"
#include "netconv/writers/wrapping.h"

#include <QDir>
#include <QFileInfo>

namespace netconv
{

namespace
{

// What a reader of each format would split or drop: the source shape's record marks and frame
// words, the CCF statement marks, the Telesis head and continuation marks and section start,
// and PADS keywords. Every format ends a name at a space.
NameRules sourceShapeNames(const QString &format)
{
    return {format,
            QStringLiteral(";[]&"),
            QStringLiteral(";,[]"),
            QString(),
            {QStringLiteral("$NET"), QStringLiteral("$END")},
            u'-'};
}
NameRules crNames(const QString &format)
{
    return {format, QStringLiteral(":;,{}"), QStringLiteral(",;{}"), QString(), {}, u'('};
}
NameRules telesisNames(const QString &format)
{
    return {format, QStringLiteral(";,"), QStringLiteral(","), QStringLiteral("$'"), {}, u'.'};
}
NameRules padsNames(const QString &format)
{
    return {format, QString(), QStringLiteral("*"), QString(), {}, u'.'};
}
NameRules protelNames(const QString &format)
{
    return {format, QString(), QString(), QString(), {}, u'-'};
}

TargetFormat row(const QString &program, const QString &display, const QString &suffix,
                 WriterFunction write, NameRules (*names)(const QString &))
{
    return {program, display, suffix, write, names(display)};
}

} // namespace

const QList<TargetFormat> &targetFormats()
{
    static const QList<TargetFormat> table = {
        row(QStringLiteral("Telesis_Net"), QStringLiteral("Telesis"),
            QStringLiteral("-Telesis.NET"), ALLEGLO_WRITE, telesisNames),
        row(QStringLiteral("Allegro_Net"), QStringLiteral("Allegro"),
            QStringLiteral("-Allegro.NET"), ALLEGLO_WRITE, telesisNames),
        row(QStringLiteral("CR5000_Net"), QStringLiteral("CR5000/3000"), QStringLiteral("-CR.NET"),
            CR_WRITE, crNames),
        row(QStringLiteral("PADS_Net"), QStringLiteral("PADS"), QStringLiteral("-PADS.NET"),
            PADS_WRITE, padsNames),
        row(QStringLiteral("DKMAGIC_Net"), QStringLiteral("DK-Magic"), QStringLiteral("-DK.NET"),
            DK_MAGIC_WRITE, sourceShapeNames),
        row(QStringLiteral("Protel_Net"), QStringLiteral("Protel"), QStringLiteral("-Protel.NET"),
            PROTEL_WRITE, protelNames),
        row(QString(), QStringLiteral("HalvoCAD"), QStringLiteral("-Hlv.NET"), HALVOCAD_WRITE,
            sourceShapeNames),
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

const TargetFormat *formatByName(const QString &name)
{
    if (const TargetFormat *byDisplayName = formatByDisplayName(name))
        return byDisplayName;
    static const std::pair<const char16_t *, const char16_t *> shortNames[] = {
        {u"CR5000", u"CR5000/3000"}, {u"CR3000", u"CR5000/3000"},    {u"CR", u"CR5000/3000"},
        {u"DK", u"DK-Magic"},        {u"DKMAGIC", u"DK-Magic"},      {u"HLV", u"HalvoCAD"},
        {u"HALVO", u"HalvoCAD"},     {u"HalvoCAD_Net", u"HalvoCAD"},
    };
    for (const auto &[alias, displayName] : shortNames) {
        if (name.compare(QStringView(alias), Qt::CaseInsensitive) == 0)
            return formatByDisplayName(QString::fromUtf16(displayName));
    }
    for (const TargetFormat &format : targetFormats()) {
        if (!format.programName.isEmpty() &&
            format.programName.compare(name, Qt::CaseInsensitive) == 0)
            return &format;
    }
    return nullptr;
}

QString FILE_PASSNAME(const QString &SE, QChar separator)
{
    return SE.left(SE.lastIndexOf(separator) + 1);
}

QString FILE_NAME(const QString &SE, QChar separator)
{
    const QString component = SE.mid(SE.lastIndexOf(separator) + 1);
    const qsizetype dot = component.indexOf(u'.');
    return dot < 0 ? component : component.left(dot);
}

QChar pathSeparator()
{
    return QDir::separator();
}

} // namespace netconv
