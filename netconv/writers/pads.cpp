#include "netconv/writers/pads.h"

#include "netconv/writers/wrapping.h"

namespace netconv
{

StageResult PADS_WRITE(Display &display, const Parallel &parallel, const OutputTarget &SE,
                       const NetTable &JOINED_NETS, EmptyNets empty)
{
    WrapFormat f;
    f.header = {QStringLiteral("*PADS*"), QStringLiteral("*NET*")};
    // The head's line break counts against the first line's limit, and a wrap that ends a buffer
    // holding only the head leaves an empty line after it.
    f.prefix = QStringLiteral("*SIGNAL* ");
    f.opener = CRLF;
    f.separator = QStringLiteral(" ");
    f.pinMark = QStringLiteral(".");
    f.trailer = {QStringLiteral("*END*")};
    f.writeBeforeListing = true;
    f.pinlessEnd = QString();
    return writeWrapped(display, parallel, SE, JOINED_NETS, empty, f);
}

} // namespace netconv
