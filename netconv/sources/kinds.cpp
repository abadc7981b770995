#include "netconv/sources/kinds.h"

#include "netconv/sources/readers.h"

#include <QStringDecoder>

namespace netconv
{

const QList<SourceKindName> &sourceKinds()
{
    static const QList<SourceKindName> table = {
        {SourceKind::Auto, QStringLiteral("auto"), QStringLiteral("元ネット"), nullptr},
        {SourceKind::Source, QStringLiteral("source"), QStringLiteral("元ネット"), nullptr},
        {SourceKind::KiCad, QStringLiteral("kicad"), QStringLiteral("KiCad"), readKiCad},
        {SourceKind::HalvoCAD, QStringLiteral("halvocad"), QStringLiteral("HalvoCAD"), nullptr},
        {SourceKind::DkMagic, QStringLiteral("dk-magic"), QStringLiteral("DK-Magic"), nullptr},
        {SourceKind::CR5000, QStringLiteral("cr5000"), QStringLiteral("CR5000/3000"), readCr5000},
        {SourceKind::Allegro, QStringLiteral("allegro"), QStringLiteral("Allegro"), readTelesis},
        {SourceKind::Telesis, QStringLiteral("telesis"), QStringLiteral("Telesis"), readTelesis},
        {SourceKind::Pads, QStringLiteral("pads"), QStringLiteral("PADS"), readPads},
        {SourceKind::Protel, QStringLiteral("protel"), QStringLiteral("Protel"), readProtel},
        {SourceKind::Tedax, QStringLiteral("tedax"), QStringLiteral("tEDAx"), readTedax},
        {SourceKind::Geda, QStringLiteral("geda"), QStringLiteral("gEDA PCB"), readGeda},
        {SourceKind::Orcad, QStringLiteral("orcad"), QStringLiteral("OrCAD PCB II"), readOrcad},
        {SourceKind::Edif, QStringLiteral("edif"), QStringLiteral("EDIF"), readEdif},
        {SourceKind::Calay, QStringLiteral("calay"), QStringLiteral("Calay"), readCalay},
    };
    return table;
}

namespace
{

const SourceKindName *rowOf(SourceKind kind)
{
    for (const SourceKindName &row : sourceKinds())
        if (row.kind == kind)
            return &row;
    return nullptr;
}

} // namespace

QString sourceKindName(SourceKind kind)
{
    const SourceKindName *row = rowOf(kind);
    return row ? row->name : QString();
}

QString sourceKindTitle(SourceKind kind)
{
    const SourceKindName *row = rowOf(kind);
    return row ? row->title : QString();
}

SourceReader readerFor(SourceKind kind)
{
    const SourceKindName *row = rowOf(kind);
    return row ? row->reader : nullptr;
}

std::optional<SourceKind> sourceKindFromName(QStringView name)
{
    for (const SourceKindName &row : sourceKinds())
        if (name.compare(row.name, Qt::CaseInsensitive) == 0)
            return row.kind;
    return std::nullopt;
}

bool readsAsSourceShape(SourceKind kind)
{
    return kind != SourceKind::Auto && readerFor(kind) == nullptr;
}

const QList<EncodingChoice> &encodingChoices()
{
    static const QList<EncodingChoice> choices = {EncodingChoice::Auto, EncodingChoice::Cp932,
                                                  EncodingChoice::Utf8, EncodingChoice::Utf16};
    return choices;
}

QString encodingChoiceName(const EncodingChoice &choice)
{
    switch (choice.kind) {
    case EncodingChoice::Auto:
        return QStringLiteral("auto");
    case EncodingChoice::Cp932:
        return QStringLiteral("cp932");
    case EncodingChoice::Utf8:
        return QStringLiteral("utf-8");
    case EncodingChoice::Utf16:
        return QStringLiteral("utf-16");
    case EncodingChoice::Named:
        return choice.name;
    }
    return QString();
}

std::optional<EncodingChoice> encodingChoiceFromName(QStringView name)
{
    for (const EncodingChoice &choice : encodingChoices())
        if (name.compare(encodingChoiceName(choice), Qt::CaseInsensitive) == 0)
            return choice;
    // What Japanese users call their files' encoding is Windows' code page 932, whatever name
    // they give it; Qt's "Shift_JIS" is the older standard, which lacks CP932's extensions.
    QString bare = name.toString().toCaseFolded();
    bare.remove(u'-').remove(u'_').remove(u' ');
    static const char16_t *const cp932Names[] = {
        u"cp932", u"ms932", u"windows31j", u"windows932", u"shiftjis",
        u"sjis",  u"xsjis", u"mskanji",    u"csshiftjis", u"cswindows31j",
    };
    for (const char16_t *cp932 : cp932Names)
        if (bare == QStringView(cp932))
            return EncodingChoice::Cp932;
    if (bare == u"utf16" || bare == u"ucs2")
        return EncodingChoice::Utf16;
    // Qt's converter takes names in any case and ICU's aliases; its own name of the encoding is
    // what a run reports.
    const QByteArray latin1 = name.toLatin1();
    if (name.isEmpty() || QString::fromLatin1(latin1) != name)
        return std::nullopt;
    const QStringDecoder decoder(latin1.constData());
    if (!decoder.isValid())
        return std::nullopt;
    const QString known = QString::fromLatin1(decoder.name()).toLower();
    for (const EncodingChoice &choice : encodingChoices())
        if (known == encodingChoiceName(choice))
            return choice; // "utf8", "UTF 8" ... is the strict UTF-8 of "utf-8"
    EncodingChoice choice(EncodingChoice::Named);
    choice.name = known;
    return choice;
}

QString encodingName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Cp932:
        return QStringLiteral("cp932");
    case Encoding::Utf8:
        return QStringLiteral("utf-8");
    case Encoding::Utf16LE:
        return QStringLiteral("utf-16le");
    case Encoding::Utf16BE:
        return QStringLiteral("utf-16be");
    case Encoding::Named:
        break;
    }
    return QString();
}

} // namespace netconv
