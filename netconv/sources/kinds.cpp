#include "netconv/sources/kinds.h"

namespace netconv
{

const QList<SourceKindName> &sourceKinds()
{
    static const QList<SourceKindName> table = {
        {SourceKind::Auto, QStringLiteral("auto")},
        {SourceKind::Source, QStringLiteral("source")},
        {SourceKind::KiCad, QStringLiteral("kicad")},
        {SourceKind::HalvoCAD, QStringLiteral("halvocad")},
        {SourceKind::DkMagic, QStringLiteral("dk-magic")},
        {SourceKind::CR5000, QStringLiteral("cr5000")},
        {SourceKind::Allegro, QStringLiteral("allegro")},
        {SourceKind::Telesis, QStringLiteral("telesis")},
        {SourceKind::Pads, QStringLiteral("pads")},
        {SourceKind::Protel, QStringLiteral("protel")},
    };
    return table;
}

QString sourceKindName(SourceKind kind)
{
    for (const SourceKindName &row : sourceKinds())
        if (row.kind == kind)
            return row.name;
    return QString();
}

std::optional<SourceKind> sourceKindFromName(QStringView name)
{
    for (const SourceKindName &row : sourceKinds())
        if (row.name == name)
            return row.kind;
    return std::nullopt;
}

bool readsAsSourceShape(SourceKind kind)
{
    return kind == SourceKind::Source || kind == SourceKind::HalvoCAD ||
           kind == SourceKind::DkMagic;
}

const QList<EncodingChoice> &encodingChoices()
{
    static const QList<EncodingChoice> choices = {EncodingChoice::Auto, EncodingChoice::Cp932,
                                                  EncodingChoice::Utf8};
    return choices;
}

QString encodingChoiceName(EncodingChoice choice)
{
    switch (choice) {
    case EncodingChoice::Auto:
        return QStringLiteral("auto");
    case EncodingChoice::Cp932:
        return QStringLiteral("cp932");
    case EncodingChoice::Utf8:
        return QStringLiteral("utf-8");
    }
    return QString();
}

std::optional<EncodingChoice> encodingChoiceFromName(QStringView name)
{
    for (EncodingChoice choice : encodingChoices())
        if (encodingChoiceName(choice) == name)
            return choice;
    return std::nullopt;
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
    }
    return QString();
}

} // namespace netconv
