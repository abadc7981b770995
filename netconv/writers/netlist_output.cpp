#include "netconv/writers/netlist_output.h"

#include "netconv/display/display.h"

namespace netconv
{

NetlistOutput::NetlistOutput(Display &display, const QString &path)
    : m_display(display), m_file(path)
{
}

bool NetlistOutput::open()
{
    m_display.setTextColor(Element::List1, Color::Blue);
    if (!m_file.open(m_display, outputFileWhat()))
        return false;
    m_display.clearList();
    return true;
}

const NodeList &NetlistOutput::startNet(qsizetype n, qsizetype M, const NET_REC &net)
{
    m_display.PB_DISP(n, M);
    m_nodesWritten += net.NODE_LIST.size();
    m_display.LABEL9_WRITE(m_nodesWritten);
    return net.NODE_LIST;
}

void NetlistOutput::countNet()
{
    ++m_netsWritten;
    m_display.LABEL8_WRITE(m_netsWritten);
}

void NetlistOutput::emit(const QString &line)
{
    list(line);
    write(line);
}

void NetlistOutput::list(const QString &line)
{
    m_display.LIST1_WRITE(line);
}

StageResult NetlistOutput::commit()
{
    return m_file.commit(m_display, outputFileWhat()) ? StageResult::Ok : StageResult::Err;
}

} // namespace netconv
