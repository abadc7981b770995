#include "netconv/run/formats.h"

#include <gtest/gtest.h>

using namespace netconv;
using namespace Qt::StringLiterals;

namespace
{

const QStringView WINDOWS = u"/\\";

QString outputPath(const QString &SE, const QString &program, QStringView separators)
{
    return runPaths(SE, formatForProgram(program), separators).output;
}

struct PathCase {
    const char16_t *source, *program, *output;
};

// The path procedures' own table, written with backslashes.
const PathCase BACKSLASH_TABLE[] = {
    {u"C:\\work\\board.net", u"PADS_Net", u"C:\\work\\board-PADS.NET"},
    {u"C:\\work\\board.old.txt", u"Protel_Net", u"C:\\work\\board-Protel.NET"},
    {u"C:\\work.old\\board", u"CR5000_Net", u"C:\\work.old\\board-CR.NET"},
    {u"board.txt", u"Telesis_Net", u"board-Telesis.NET"},
    {u"C:\\work\\.net", u"DKMAGIC_Net", u"C:\\work\\-DK.NET"},
    {u"C:\\work\\board.net", u"pads_net", u"C:\\work\\board-Hlv.NET"},
    {u"C:\\work\\board.net", u"Allegro_Net", u"C:\\work\\board-Allegro.NET"},
};

QString slashed(const char16_t *path)
{
    return QString::fromUtf16(path).replace(u'\\', u'/');
}

} // namespace

TEST(Formats, OutputPathsWithTheBackslash)
{
    for (const auto &c : BACKSLASH_TABLE) {
        for (QStringView separators : {QStringView(u"\\"), WINDOWS}) {
            EXPECT_EQ(
                outputPath(QString::fromUtf16(c.source), QString::fromUtf16(c.program), separators),
                QString::fromUtf16(c.output))
                << QString::fromUtf16(c.source).toStdString() << " "
                << separators.toString().toStdString();
        }
    }
    // With the backslash alone a slash is an ordinary character.
    EXPECT_EQ(outputPath(u"C:\\a/b.c\\x/y.net"_s, u"PADS_Net"_s, u"\\"),
              u"C:\\a/b.c\\x/y-PADS.NET");
}

// On Windows either separator separates, and the directory keeps the user's spelling.
TEST(Formats, OutputPathsWithEitherSeparatorOnWindows)
{
    for (const auto &c : BACKSLASH_TABLE) {
        EXPECT_EQ(outputPath(slashed(c.source), QString::fromUtf16(c.program), WINDOWS),
                  slashed(c.output))
            << slashed(c.source).toStdString();
    }
    const struct {
        const char16_t *source, *output, *log;
    } cases[] = {
        {u"C:/pcb.v2/a.net", u"C:/pcb.v2/a-Hlv.NET", u"C:/pcb.v2/ext_veldrix_log.txt"},
        {u"C:\\pcb.v2\\a.net", u"C:\\pcb.v2\\a-Hlv.NET", u"C:\\pcb.v2\\ext_veldrix_log.txt"},
        {u"C:\\a/b.c\\x/y.old.net", u"C:\\a/b.c\\x/y-Hlv.NET", u"C:\\a/b.c\\x/ext_veldrix_log.txt"},
        {u"C:/pcb\\a.net", u"C:/pcb\\a-Hlv.NET", u"C:/pcb\\ext_veldrix_log.txt"},
        {u"//server/share.v1/a.b.net", u"//server/share.v1/a-Hlv.NET",
         u"//server/share.v1/ext_veldrix_log.txt"},
        {u"a.net", u"a-Hlv.NET", u"ext_veldrix_log.txt"},
    };
    for (const auto &c : cases) {
        const RunPaths paths =
            runPaths(QString::fromUtf16(c.source), formatForProgram(u"x"_s), WINDOWS);
        EXPECT_EQ(paths.output, QString::fromUtf16(c.output));
        EXPECT_EQ(paths.log, QString::fromUtf16(c.log));
    }
}

// Elsewhere only the slash separates; a backslash belongs to the name.
TEST(Formats, OutputPathsWithTheSlash)
{
    const struct {
        const char16_t *source, *program, *output;
    } cases[] = {
        {u"/home/pcb/board.net", u"PADS_Net", u"/home/pcb/board-PADS.NET"},
        {u"/home/pcb.v2/board", u"CR5000_Net", u"/home/pcb.v2/board-CR.NET"},
        {u"board.old.txt", u"Protel_Net", u"board-Protel.NET"},
        {u"/home/pcb/.net", u"DKMAGIC_Net", u"/home/pcb/-DK.NET"},
        {u"/pcb/基板.net", u"x", u"/pcb/基板-Hlv.NET"},
        {u"", u"x", u"-Hlv.NET"},
        {u"/home/a\\b.c/d\\e.net", u"x", u"/home/a\\b.c/d\\e-Hlv.NET"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(outputPath(QString::fromUtf16(c.source), QString::fromUtf16(c.program), u"/"),
                  QString::fromUtf16(c.output))
            << QString::fromUtf16(c.source).toStdString();
    EXPECT_EQ(FILE_PASSNAME(u"C:\\work\\board.net"_s, u"/"), QString());
    EXPECT_EQ(FILE_NAME(u"C:\\work\\board.net"_s, u"/"), u"C:\\work\\board");
}

TEST(Formats, ThePlatformsSeparators)
{
#ifdef Q_OS_WIN
    EXPECT_EQ(pathSeparators(), WINDOWS);
#else
    EXPECT_EQ(pathSeparators(), u"/");
#endif
}

TEST(Formats, ProgramNamesSelectRowsExactly)
{
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"Telesis_Net", u"Telesis"},
        {u"Allegro_Net", u"Allegro"},
        {u"CR5000_Net", u"CR5000/3000"},
        {u"PADS_Net", u"PADS"},
        {u"DKMAGIC_Net", u"DK-Magic"},
        {u"Protel_Net", u"Protel"},
        {u"netconv", u"HalvoCAD"},
        {u"PADS_Net2", u"HalvoCAD"},
        {u"", u"HalvoCAD"},
    };
    for (const auto &[program, name] : cases)
        EXPECT_EQ(formatForProgram(QString::fromUtf16(program)).displayName,
                  QString::fromUtf16(name));
    EXPECT_EQ(formatForProgram(u"Allegro_Net"_s).write, formatForProgram(u"Telesis_Net"_s).write);
}

TEST(Formats, ProgramNameOfAPath)
{
    EXPECT_EQ(programNameOf(u"/usr/bin/PADS_Net"_s), u"PADS_Net");
    EXPECT_EQ(programNameOf(u"PADS_Net.exe"_s), u"PADS_Net");
    EXPECT_EQ(programNameOf(u"PADS_Net.EXE"_s), u"PADS_Net");
    EXPECT_EQ(programNameOf(u"PADS_Net.exe.exe"_s), u"PADS_Net.exe");
    EXPECT_EQ(programNameOf(u"./netconv"_s), u"netconv");
}

TEST(Formats, DisplayNamesIgnoreCase)
{
    EXPECT_EQ(formatByDisplayName(u"pads"_s)->suffix, u"-PADS.NET");
    EXPECT_EQ(formatByDisplayName(u"cr5000/3000"_s)->suffix, u"-CR.NET");
    EXPECT_EQ(formatByDisplayName(u"HALVOCAD"_s)->suffix, u"-Hlv.NET");
    EXPECT_EQ(formatByDisplayName(u"dk-magic"_s)->suffix, u"-DK.NET");
    EXPECT_EQ(formatByDisplayName(u"CR5000"_s), nullptr);
    EXPECT_EQ(formatByDisplayName(QString()), nullptr);
}
