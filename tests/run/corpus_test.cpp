#include "netconv/run/converter.h"
#include "support/test_host.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

// Real boards, when a corpus of them lies beside the project: each comes in the $NET shape and
// in the bracket shape, which must convert to the same bytes in every format.
TEST(Corpus, BothSourceShapesConvertAlikeInEveryFormat)
{
    const QDir boards(QStringLiteral(NETCONV_CORPUS));
    if (!boards.exists())
        GTEST_SKIP() << "skipped: no real boards, the corpus directory " << NETCONV_CORPUS
                     << " does not exist (set NETCONV_CORPUS_DIR when configuring to use another)";
    const QStringList bracketFiles = boards.entryList({u"*-bracket.net"_s}, QDir::Files);
    if (bracketFiles.isEmpty())
        GTEST_SKIP() << "skipped: the corpus directory " << NETCONV_CORPUS
                     << " holds no board pair (NAME.net with NAME-bracket.net)";
    for (const QString &bracketFile : bracketFiles) {
        const QString name = bracketFile.chopped(int(qstrlen("-bracket.net")));
        for (const TargetFormat &format : targetFormats()) {
            QTemporaryDir dir;
            QByteArray outputs[2];
            const QString sources[2] = {name + u".net"_s, bracketFile};
            for (int shape = 0; shape < 2; ++shape) {
                ASSERT_TRUE(boards.exists(sources[shape]))
                    << "the corpus lacks " << sources[shape].toStdString() << " beside "
                    << bracketFile.toStdString();
                const QString source = dir.filePath(u"shape%1.net"_s.arg(shape));
                ASSERT_TRUE(QFile::copy(boards.filePath(sources[shape]), source));
                TestHost host;
                host.answers = {Answer::Yes};
                Converter converter(host, format, u"/");
                const RunOutcome outcome = converter.MAIN_RTN(source);
                ASSERT_TRUE(outcome.ok) << sources[shape].toStdString();
                EXPECT_EQ(converter.display().label(Element::Label7).text,
                          converter.display().label(Element::Label9).text)
                    << sources[shape].toStdString();
                outputs[shape] = readBytes(outcome.outputPath);
            }
            EXPECT_FALSE(outputs[0].isEmpty());
            EXPECT_EQ(outputs[0], outputs[1])
                << name.toStdString() << " " << format.displayName.toStdString();
        }
    }
}
