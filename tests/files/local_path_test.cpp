#include "netconv/files/local_path.h"
#include "netconv/netlist/readable_path.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

using namespace netconv;
using namespace Qt::StringLiterals;

// Names as bytes: UTF-8 decodes as usual, every other byte survives the way back.
TEST(LocalPath, BytesSurviveTheWayThroughAText)
{
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"/tmp/board.net", u"/tmp/board.net"_s},
        {"/tmp/\xe5\x9b\x9e\xe8\xb7\xaf.net", u"/tmp/回路.net"_s},
        // 回路 in Shift_JIS: its second bytes 0x48 and 0x48 are ASCII and stay letters.
        {"/tmp/\x89\xf1\x98\x48.net", u"/tmp/\xdc89\xdcf1\xdc98H.net"_s},
        // A UTF-8 sequence cut short, an overlong slash, an encoded surrogate, past U+10FFFF.
        {"a\xe5\x9b", u"a\xdce5\xdc9b"_s},
        {"\xc0\xaf", u"\xdcc0\xdcaf"_s},
        {"\xed\xb2\x80", u"\xdced\xdcb2\xdc80"_s},
        {"\xf4\x90\x80\x80", u"\xdcf4\xdc90\xdc80\xdc80"_s},
        {"\xf0\x9f\x98\x80", u"😀"_s},
        {"", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(pathFromLocalBytes(c.bytes), c.text);
        EXPECT_EQ(localBytesFromPath(pathFromLocalBytes(c.bytes)), c.bytes);
    }
    // A low surrogate that belongs to a pair is a character, not a byte.
    EXPECT_EQ(localBytesFromPath(u"\U00010080"_s), QByteArray("\xf0\x90\x82\x80"));
}

TEST(LocalPath, MessagesShowUndecodedNamesReadably)
{
    const struct {
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {"/tmp/board.net", u"/tmp/board.net"_s},
        {"/tmp/\x89\xf1\x98\x48.net", u"/tmp/回路.net"_s},
        // Only the component that is not UTF-8 is read as CP932.
        {"/\xe5\x9b\x9e/\x89\xf1\x98\x48/x", u"/回/回路/x"_s},
        // Neither UTF-8 nor CP932: the bytes are shown as such.
        {"/tmp/a\x80z", u"/tmp/a\\x80z"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readablePath(pathFromLocalBytes(c.bytes)), c.shown);
}
