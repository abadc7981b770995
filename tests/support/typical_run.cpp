#include "support/typical_run.h"

#include "support/test_host.h"

namespace netconv::test
{

using namespace Qt::StringLiterals;

const QStringList TYPICAL = {u"$NET"_s,           u"N2   ;U1-3,R1-1,"_s,
                             u"          C2-1"_s, u"GND  ;U1-7,C1-2"_s,
                             u"N2   ;U2-1"_s,     u"$END"_s};

const QStringList TYPICAL_PADS = {u"*PADS*"_s,    u"*NET*"_s,       u"*SIGNAL* GND"_s,
                                  u"C1.2 U1.7"_s, u"*SIGNAL* N2"_s, u"C2.1 R1.1 U1.3 U2.1"_s,
                                  u"*END*"_s};

const QStringList TYPICAL_LOG = {u"重複のあるラベル"_s, u"N2"_s, QString(), QString()};

QByteArray traceFileBytes(const QStringList &trace, const QString &sourceDir)
{
    QString text = trace.join(u'\n') + u'\n';
    text.replace(sourceDir + u'/', QString());
    return text.toUtf8();
}

::testing::AssertionResult matchesTypicalTrace(const QByteArray &traceFile)
{
    return matchesGolden(QStringLiteral(NETCONV_TYPICAL_TRACE), traceFile);
}

} // namespace netconv::test
