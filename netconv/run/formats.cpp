#include "netconv/run/formats.h"

#include "netconv/writers/pads.h"
#include "netconv/writers/protel.h"
#include "netconv/writers/wrapping.h"

#include <QFileInfo>

namespace netconv
{

namespace
{

// What a reader of each format would split or drop: the source shape's record marks and frame
// words, the CCF statement marks and the parentheses of REF(PIN), the Telesis head and
// continuation marks and section start, PADS keywords, and Protel's bracket lines. Every format
// ends a name at white space.
//
// Names read from the source shape are the same but for the formats read as the source shape:
// an "&" of a label is the source's own unconnected mark, kept by the answer to the question,
// and that reader removes only the space, so other white space stays as it came. The source
// shape's empty label is a label there; every other format's readers drop a net of no name or
// name it themselves.
NameRules halvoNames(const QString &format, bool fromSourceShape)
{
    const QStringList frameWords = {QStringLiteral("$NET"), QStringLiteral("$END")};
    if (fromSourceShape)
        return {format,
                QStringLiteral(";[] "),
                QStringLiteral(";,[] "),
                QString(),
                QString(),
                frameWords,
                {},
                u'-',
                false,
                true,
                true};
    return {format,
            QStringLiteral(";[]&"),
            QStringLiteral(";,[]"),
            QString(),
            QString(),
            frameWords,
            {},
            u'-',
            true,
            true,
            true};
}
NameRules crNames(const QString &format, bool)
{
    // A reference's "(" is the pin mark, named rather than changed.
    return {format,
            QStringLiteral(":;,{}"),
            QStringLiteral(":;,{})"),
            QStringLiteral("("),
            QString(),
            {},
            {},
            u'('};
}
NameRules telesisNames(const QString &format, bool)
{
    return {
        format, QStringLiteral(";,"), QStringLiteral(","), QString(), QStringLiteral("$'"), {}, {},
        u'.'};
}
NameRules padsNames(const QString &format, bool)
{
    return {format, QString(), QStringLiteral("*"), QString(), QString(), {}, {}, u'.'};
}
NameRules protelNames(const QString &format, bool)
{
    return {format,
            QString(),
            QString(),
            QString(),
            QString(),
            {},
            {QStringLiteral("("), QStringLiteral(")"), QStringLiteral("["), QStringLiteral("]")},
            u'-'};
}

enum class Pinless { Held, NotHeld };

TargetFormat row(const QString &program, const QString &display, const QString &suffix,
                 WriterFunction write, NameRules (*names)(const QString &, bool), Pinless pinless,
                 SourceKind readBy)
{
    return {program,
            display,
            suffix,
            write,
            names(display, false),
            names(display, true),
            pinless == Pinless::Held,
            readBy};
}

} // namespace

const QList<TargetFormat> &targetFormats()
{
    // A net without pins is "NAME;" in Telesis and Allegro, a "*SIGNAL*" head alone in PADS
    // and "(" NAME ")" in Protel, as their netlisters write such nets. In the source shape a
    // record "NAME;" with nothing after it reads as an empty element, not as such a net, and
    // CR5000/3000 defines none.
    static const QList<TargetFormat> table = {
        row(QStringLiteral("Telesis_Net"), QStringLiteral("Telesis"),
            QStringLiteral("-Telesis.NET"), ALLEGLO_WRITE, telesisNames, Pinless::Held,
            SourceKind::Telesis),
        row(QStringLiteral("Allegro_Net"), QStringLiteral("Allegro"),
            QStringLiteral("-Allegro.NET"), ALLEGLO_WRITE, telesisNames, Pinless::Held,
            SourceKind::Allegro),
        row(QStringLiteral("CR5000_Net"), QStringLiteral("CR5000/3000"), QStringLiteral("-CR.NET"),
            CR_WRITE, crNames, Pinless::NotHeld, SourceKind::CR5000),
        row(QStringLiteral("PADS_Net"), QStringLiteral("PADS"), QStringLiteral("-PADS.NET"),
            PADS_WRITE, padsNames, Pinless::Held, SourceKind::Pads),
        row(QStringLiteral("DKMAGIC_Net"), QStringLiteral("DK-Magic"), QStringLiteral("-DK.NET"),
            DK_MAGIC_WRITE, halvoNames, Pinless::NotHeld, SourceKind::DkMagic),
        row(QStringLiteral("Protel_Net"), QStringLiteral("Protel"), QStringLiteral("-Protel.NET"),
            PROTEL_WRITE, protelNames, Pinless::Held, SourceKind::Protel),
        row(QString(), QStringLiteral("HalvoCAD"), QStringLiteral("-Hlv.NET"), HALVOCAD_WRITE,
            halvoNames, Pinless::NotHeld, SourceKind::HalvoCAD),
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

// The names people write for a format besides its display name and its program name.
constexpr std::pair<const char16_t *, const char16_t *> SHORT_NAMES[] = {
    {u"CR5000", u"CR5000/3000"}, {u"CR3000", u"CR5000/3000"},    {u"CR", u"CR5000/3000"},
    {u"DK", u"DK-Magic"},        {u"DKMAGIC", u"DK-Magic"},      {u"HLV", u"HalvoCAD"},
    {u"HALVO", u"HalvoCAD"},     {u"HalvoCAD_Net", u"HalvoCAD"},
};

} // namespace

const TargetFormat *formatByName(const QString &name)
{
    if (const TargetFormat *byDisplayName = formatByDisplayName(name))
        return byDisplayName;
    for (const auto &[alias, displayName] : SHORT_NAMES) {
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

QStringList formatNamesTaken()
{
    QStringList names;
    for (const TargetFormat &format : targetFormats())
        names.append(format.displayName);
    for (const auto &alias : SHORT_NAMES)
        names.append(QString::fromUtf16(alias.first));
    for (const TargetFormat &format : targetFormats()) {
        if (!format.programName.isEmpty())
            names.append(format.programName);
    }
    return names;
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
