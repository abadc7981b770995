#pragma once

#include "netconv/netlist/netlist.h"
#include "netconv/writers/output_file.h"

namespace netconv
{

class Display;

// What every writer does around its own lines: List1 turns blue and is emptied once the output
// file is created; each net moves the progress bar and adds its elements to the nodes written
// (Label9), and a net that is written counts on Label8.
class NetlistOutput
{
public:
    NetlistOutput(Display &display, const QString &path);

    // Creates the output file; false when it cannot be, after its message.
    bool open();
    // Starts net n of 0..M and gives its elements.
    const NodeList &startNet(qsizetype n, qsizetype M, const NET_REC &net);
    void countNet();
    // Lists a line, then writes it.
    void emit(const QString &line);
    void list(const QString &line);
    void write(const QString &line) { m_file.writeLine(line); }
    StageResult commit();

private:
    Display &m_display;
    OutputFile m_file;
    qint64 m_netsWritten = 0;
    qint64 m_nodesWritten = 0;
};

} // namespace netconv
