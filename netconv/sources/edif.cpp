#include "netconv/sources/reader_support.h"
#include "netconv/sources/sexpr.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <map>

namespace netconv
{

namespace
{

// EDIF nests a board a dozen lists deep; far deeper nesting is refused before it can exhaust the
// stack of the walks over the tree.
constexpr int DEPTH_LIMIT = 256;
// The widest array read (bits of a bus, pins of a port).
constexpr qsizetype WIDTH_LIMIT = 65536;
// The bits and blocks a file may make, for each of its characters: a real file spends a few
// characters on each, while arrays and blocks used again and again could make a short file
// stand for more than memory holds.
constexpr qsizetype WORK_PER_CHARACTER = 16;

// A list with its keyword (lower case: EDIF's keywords are in any case) and its items, or an
// atom with its text.
struct Node {
    QString text;
    bool list = false;
    bool quoted = false;
    qsizetype line = 0;
    QList<Node> items;

    bool is(QStringView keyword) const { return list && text == keyword; }
    // The first item that is the list `keyword`, or nullptr.
    const Node *find(QStringView keyword) const
    {
        for (const Node &item : items)
            if (item.is(keyword))
                return &item;
        return nullptr;
    }
};

// EDIF's identifiers are in any case; "&" lets one start with a digit.
QString keyOf(const QString &identifier)
{
    return identifier.toUpper();
}
QString shownIdentifier(const QString &identifier)
{
    return identifier.startsWith(u'&') ? identifier.mid(1) : identifier;
}

// A name as a definition gives it: IDENT, (name IDENT ...), (rename IDENT "text"), or any of
// these in (array NAME SIZE...).
struct Name {
    QString key;
    QString shown;
    qsizetype width = 1;
    bool array = false;
};

// The text of a string item: "text" or (stringDisplay "text" ...); nothing for anything else.
std::optional<QString> stringOf(const Node &item)
{
    if (item.quoted)
        return item.text;
    if (item.is(u"stringdisplay") && !item.items.isEmpty() && item.items[0].quoted)
        return item.items[0].text;
    return std::nullopt;
}

// The file as a tree, built without recursion.
class Tree
{
public:
    explicit Tree(const LineTable &lines) : m_in(lines, SexprLexer::Escapes::Percent) {}

    std::optional<Node> parse()
    {
        QList<Node> open;
        for (;;) {
            m_in.skipSpace();
            const qsizetype line = m_in.line();
            if (m_in.atEnd()) {
                if (!open.isEmpty()) {
                    m_in.fail(open.last().line, unclosedList());
                    return std::nullopt;
                }
                m_in.fail(line, QStringLiteral("「(edif」で始まっていません"));
                return std::nullopt;
            }
            if (m_in.open()) {
                if (open.size() >= DEPTH_LIMIT) {
                    m_in.fail(line, QStringLiteral("「(」の入れ子が深すぎます"));
                    return std::nullopt;
                }
                Node list;
                list.list = true;
                list.line = line;
                list.text = m_in.bareAtom().toString().toLower();
                if (open.isEmpty() && list.text != u"edif") {
                    m_in.fail(line, QStringLiteral("「(edif」で始まっていません"));
                    return std::nullopt;
                }
                open.append(std::move(list));
            } else if (m_in.close()) {
                if (open.isEmpty()) {
                    m_in.fail(line, QStringLiteral("「)」に合う「(」がありません"));
                    return std::nullopt;
                }
                Node done = open.takeLast();
                if (open.isEmpty()) {
                    m_in.skipSpace();
                    if (!m_in.atEnd()) {
                        m_in.fail(m_in.line(),
                                  QStringLiteral("最後の「)」の後に余分な内容があります"));
                        return std::nullopt;
                    }
                    return done;
                }
                open.last().items.append(std::move(done));
            } else {
                if (open.isEmpty()) {
                    m_in.fail(line, QStringLiteral("「(edif」で始まっていません"));
                    return std::nullopt;
                }
                Node atom;
                atom.quoted = m_in.atQuote();
                atom.line = line;
                std::optional<QString> text = m_in.atom();
                if (!text)
                    return std::nullopt;
                atom.text = std::move(*text);
                open.last().items.append(std::move(atom));
            }
        }
    }

    const std::optional<ReadFault> &fault() const { return m_in.fault(); }

private:
    SexprLexer m_in;
};

struct Port {
    Name name;
    QString designator;
};

struct View {
    QString library; // key of the library that defines it
    const Node *interface = nullptr;
    const Node *contents = nullptr;
};

// The terminal of one bit: a net's, a port's of the view itself, or a pin.
struct Terminal {
    QString name;   // a net's name, a pin's reference
    QString pin;    // a pin's pin
    int depth = -1; // a net's depth in the hierarchy; -1 for anything else
};

class Flattener
{
public:
    Flattener(const Node &root, qsizetype characters)
        : m_root(root), m_work(WORK_PER_CHARACTER * characters + WIDTH_LIMIT)
    {
    }

    ReadNets read()
    {
        if (!index() || !flatten())
            return failed(m_fault.line, m_fault.reason);
        return collect();
    }

private:
    bool fail(qsizetype line, const QString &reason)
    {
        m_fault = ReadFault{line, reason};
        return false;
    }

    bool nameOf(const Node &item, Name &name)
    {
        if (!item.list && !item.quoted) {
            name.key = keyOf(item.text);
            name.shown = shownIdentifier(item.text);
            return true;
        }
        if ((item.is(u"name") || item.is(u"rename")) && !item.items.isEmpty() &&
            !item.items[0].list) {
            name.key = keyOf(item.items[0].text);
            name.shown = shownIdentifier(item.items[0].text);
            if (item.is(u"rename") && item.items.size() > 1)
                if (const std::optional<QString> shown = stringOf(item.items[1]))
                    name.shown = *shown;
            return true;
        }
        if (item.is(u"array") && item.items.size() >= 2) {
            if (!nameOf(item.items[0], name))
                return false;
            qsizetype width = 1;
            for (qsizetype i = 1; i < item.items.size(); ++i) {
                bool ok = false;
                const qsizetype size = item.items[i].text.toLongLong(&ok);
                if (!ok || item.items[i].list || size < 1 || size > WIDTH_LIMIT / width)
                    return fail(item.line, QStringLiteral("「(array」の大きさが読めません"));
                width *= size;
            }
            name.width = width;
            name.array = true;
            return true;
        }
        return fail(item.line, QStringLiteral("名前が読めません"));
    }

    // The name of each bit of an array named `shown`: "D[7:0]" counts down from 7; other names
    // get the index in brackets.
    static QString bitName(const QString &shown, qsizetype index)
    {
        static const QRegularExpression range(QStringLiteral("^(.*)\\[(\\d+):(\\d+)\\]$"));
        const QRegularExpressionMatch match = range.match(shown);
        if (!match.hasMatch())
            return QStringLiteral("%1[%2]").arg(shown).arg(index);
        const qsizetype from = match.captured(2).toLongLong();
        const qsizetype to = match.captured(3).toLongLong();
        return QStringLiteral("%1[%2]")
            .arg(match.captured(1))
            .arg(from <= to ? from + index : from - index);
    }

    // A reference to a name: IDENT or (member IDENT INDEX); the index is -1 for none.
    bool refOf(const Node &item, QString &key, qsizetype &index)
    {
        index = -1;
        if (!item.list && !item.quoted) {
            key = keyOf(item.text);
            return true;
        }
        if (item.is(u"member") && item.items.size() == 2 && !item.items[0].list) {
            key = keyOf(item.items[0].text);
            bool ok = false;
            index = item.items[1].text.toLongLong(&ok);
            if (ok && index >= 0 && !item.items[1].list)
                return true;
        }
        return fail(item.line, QStringLiteral("「(member」の形が読めません"));
    }

    // The libraries' cells and views, and the design's top view.
    bool index()
    {
        QString lastNetlistView;
        for (const Node &library : m_root.items) {
            if (!library.is(u"library") && !library.is(u"external"))
                continue;
            Name libraryName;
            if (library.items.isEmpty() || !nameOf(library.items[0], libraryName))
                return fail(library.line, QStringLiteral("ライブラリに名前がありません"));
            for (const Node &cell : library.items) {
                if (!cell.is(u"cell"))
                    continue;
                Name cellName;
                if (cell.items.isEmpty() || !nameOf(cell.items[0], cellName))
                    return fail(cell.line, QStringLiteral("セルに名前がありません"));
                const QString cellKey = libraryName.key + u'/' + cellName.key;
                for (const Node &view : cell.items) {
                    if (!view.is(u"view"))
                        continue;
                    Name viewName;
                    if (view.items.isEmpty() || !nameOf(view.items[0], viewName))
                        return fail(view.line, QStringLiteral("ビューに名前がありません"));
                    const QString key = cellKey + u'/' + viewName.key;
                    m_views.insert(key, View{libraryName.key, view.find(u"interface"),
                                             view.find(u"contents")});
                    if (!m_firstView.contains(cellKey))
                        m_firstView.insert(cellKey, key);
                    if (isBlock(m_views.value(key)) && !m_netlistView.contains(cellKey)) {
                        m_netlistView.insert(cellKey, key);
                        lastNetlistView = key;
                    }
                }
            }
        }
        if (const Node *design = m_root.find(u"design")) {
            const Node *cellRef = design->find(u"cellref");
            if (!cellRef || cellRef->items.isEmpty() || cellRef->items[0].list)
                return fail(design->line, QStringLiteral("「(design」に「(cellRef」がありません"));
            const Node *libraryRef = cellRef->find(u"libraryref");
            if (!libraryRef || libraryRef->items.isEmpty() || libraryRef->items[0].list)
                return fail(design->line,
                            QStringLiteral("「(design」に「(libraryRef」がありません"));
            const QString cellKey =
                keyOf(libraryRef->items[0].text) + u'/' + keyOf(cellRef->items[0].text);
            m_top = m_netlistView.value(cellKey, m_firstView.value(cellKey));
            if (m_top.isEmpty())
                return fail(design->line, QStringLiteral("「(design」のセルが定義されていません"));
        } else {
            m_top = lastNetlistView;
        }
        if (m_top.isEmpty())
            return fail(m_root.line, QStringLiteral("ネットリストのあるセルがありません"));
        return true;
    }

    // The items of a view's contents, those of its pages included.
    static QList<const Node *> contentsOf(const View &view)
    {
        QList<const Node *> items;
        if (!view.contents)
            return items;
        for (const Node &item : view.contents->items) {
            if (item.is(u"page")) {
                for (const Node &onPage : item.items)
                    items.append(&onPage);
            } else {
                items.append(&item);
            }
        }
        return items;
    }

    // A view holding instances or nets is a block of the hierarchy; any other is a part.
    static bool isBlock(const View &view)
    {
        for (const Node *item : contentsOf(view))
            if (item->is(u"instance") || item->is(u"net"))
                return true;
        return false;
    }

    // The ports of a view's interface, read once a view; nullptr after a fault.
    const QHash<QString, Port> *portsOf(const QString &viewKey)
    {
        if (const auto known = m_ports.find(viewKey); known != m_ports.end())
            return &known->second;
        QHash<QString, Port> ports;
        if (const Node *interface = m_views.value(viewKey).interface) {
            for (const Node &item : interface->items) {
                if (!item.is(u"port"))
                    continue;
                Port port;
                if (item.items.isEmpty() || !nameOf(item.items[0], port.name)) {
                    fail(item.line, QStringLiteral("ポートに名前がありません"));
                    return nullptr;
                }
                if (const Node *designator = item.find(u"designator"))
                    if (!designator->items.isEmpty())
                        port.designator = stringOf(designator->items[0]).value_or(QString());
                ports.insert(port.name.key, port);
            }
        }
        return &m_ports.emplace(viewKey, std::move(ports)).first->second;
    }

    // One level of the hierarchy: a block's view, where its instances and nets are, reached
    // through `path` (instances' shown names with "/"), its own ports' bits as `ownPorts`.
    struct Level {
        QString viewKey;
        QString path;
        int depth = 0;
        QHash<QString, int> *ownPorts = nullptr;
        const QHash<QString, Port> *ports = nullptr; // of the view's interface
    };

    struct Instance {
        QString viewKey; // empty: a part whose cell is not defined here
        bool block = false;
        QString reference;
        const QHash<QString, Port> *ports = nullptr;
        QHash<QString, QString> pinDesignators; // port bit key -> designator
        QHash<QString, int> terminals;          // port bit key -> terminal
        qsizetype line = 0;
    };

    static QString bitKey(const QString &port, qsizetype index)
    {
        return index < 0 ? port : port + u'[' + QString::number(index) + u']';
    }

    // Takes `amount` of the work the file may make; false, with the fault at `line`, when that
    // is spent.
    bool spend(qsizetype amount, qsizetype line)
    {
        m_work -= amount;
        return m_work >= 0 ||
               fail(line, QStringLiteral("配列と階層が展開しきれないほど大きくなります"));
    }

    int newTerminal(Terminal terminal)
    {
        m_terminals.append(std::move(terminal));
        m_parent.append(int(m_parent.size()));
        return int(m_parent.size() - 1);
    }
    int root(int t)
    {
        while (m_parent[t] != t) {
            m_parent[t] = m_parent[m_parent[t]];
            t = m_parent[t];
        }
        return t;
    }
    void join(int a, int b) { m_parent[root(a)] = root(b); }

    bool flatten()
    {
        QHash<QString, int> topPorts;
        QSet<QString> within;
        return expand(Level{m_top, QString(), 0, &topPorts}, within);
    }

    bool instanceOf(const Node &item, const Level &level, Instance &instance)
    {
        Name name;
        if (item.items.isEmpty() || !nameOf(item.items[0], name))
            return fail(item.line, QStringLiteral("インスタンスに名前がありません"));
        if (name.array)
            return fail(item.line, QStringLiteral("インスタンスの配列は読めません"));
        instance.line = item.line;
        const Node *viewRef = item.find(u"viewref");
        const Node *cellRef = viewRef ? viewRef->find(u"cellref") : nullptr;
        if (!viewRef || !cellRef || viewRef->items.isEmpty() || cellRef->items.isEmpty() ||
            viewRef->items[0].list || cellRef->items[0].list)
            return fail(item.line,
                        QStringLiteral("インスタンスに「(viewRef」と「(cellRef」がありません"));
        QString library = m_views.value(level.viewKey).library;
        if (const Node *libraryRef = cellRef->find(u"libraryref"))
            if (!libraryRef->items.isEmpty() && !libraryRef->items[0].list)
                library = keyOf(libraryRef->items[0].text);
        const QString key =
            library + u'/' + keyOf(cellRef->items[0].text) + u'/' + keyOf(viewRef->items[0].text);
        if (m_views.contains(key)) {
            instance.viewKey = key;
            instance.block = isBlock(m_views.value(key));
        }
        instance.ports = portsOf(key);
        if (!instance.ports)
            return false;
        QString designator;
        if (const Node *given = item.find(u"designator"))
            if (!given->items.isEmpty())
                designator = stringOf(given->items[0]).value_or(QString());
        const QString prefix = level.path.isEmpty() ? QString() : level.path + u'/';
        instance.reference = designator.isEmpty() ? prefix + name.shown : designator;
        for (const Node &portInstance : item.items) {
            if (!portInstance.is(u"portinstance") || portInstance.items.isEmpty())
                continue;
            QString port;
            qsizetype index = -1;
            Name plain;
            if (portInstance.items[0].is(u"member")) {
                if (!refOf(portInstance.items[0], port, index))
                    return false;
            } else if (nameOf(portInstance.items[0], plain)) {
                port = plain.key;
            } else {
                return false;
            }
            if (const Node *given = portInstance.find(u"designator"))
                if (!given->items.isEmpty())
                    if (const std::optional<QString> text = stringOf(given->items[0]);
                        text && !text->isEmpty())
                        instance.pinDesignators.insert(bitKey(port, index), *text);
        }
        return true;
    }

    // The terminals a reference (portRef ...) or (portList ...) stands for, one a bit.
    bool terminalsOf(const Node &ref, const Level &level, QHash<QString, Instance> &instances,
                     QList<int> &bits)
    {
        if (ref.is(u"portlist")) {
            for (const Node &item : ref.items)
                if (item.is(u"portref") && !terminalsOf(item, level, instances, bits))
                    return false;
            return true;
        }
        if (ref.items.isEmpty())
            return fail(ref.line, QStringLiteral("「(portRef」にポート名がありません"));
        QString port;
        qsizetype index = -1;
        if (!refOf(ref.items[0], port, index))
            return false;
        const Node *instanceRef = ref.find(u"instanceref");
        if (!instanceRef)
            return bitsOf(ref, level.ports->value(port), port, index, *level.ownPorts, nullptr,
                          bits);
        if (instanceRef->items.isEmpty() || instanceRef->find(u"instanceref"))
            return fail(instanceRef->line,
                        QStringLiteral("「(instanceRef」が同じ階層のインスタンスを指していません"));
        QString instanceKey;
        qsizetype instanceIndex = -1;
        if (!refOf(instanceRef->items[0], instanceKey, instanceIndex))
            return false;
        if (instanceIndex >= 0)
            return fail(instanceRef->line, QStringLiteral("インスタンスの配列は読めません"));
        auto instance = instances.find(instanceKey);
        if (instance == instances.end())
            return fail(instanceRef->line,
                        QStringLiteral("定義されていないインスタンスがあります: %1")
                            .arg(shownIdentifier(instanceRef->items[0].text)));
        const Instance *pins = instance->block ? nullptr : &*instance;
        return bitsOf(ref, instance->ports->value(port), port, index, instance->terminals, pins,
                      bits);
    }

    // The bits of one port reference: all the port's bits, or the one of a member. A part's
    // bits are its pins, named by the designators the file gives, else by the port's name.
    bool bitsOf(const Node &ref, const Port &known, const QString &port, qsizetype index,
                QHash<QString, int> &terminals, const Instance *pins, QList<int> &bits)
    {
        Port given = known;
        if (given.name.key.isEmpty()) { // a port of a cell that is not defined here
            given.name.key = port;
            given.name.shown = shownIdentifier(
                ref.items[0].is(u"member") ? ref.items[0].items[0].text : ref.items[0].text);
            if (index >= 0) {
                given.name.array = true;
                given.name.width = index + 1;
            }
        }
        if (index >= given.name.width || (index >= 0 && !given.name.array))
            return fail(ref.line, QStringLiteral("「(member」の番号が配列の外です"));
        const qsizetype first = index >= 0 ? index : 0;
        const qsizetype count = index >= 0 || !given.name.array ? 1 : given.name.width;
        if (!spend(count, ref.line))
            return false;
        for (qsizetype i = first; i < first + count; ++i) {
            const QString key = bitKey(port, given.name.array ? i : -1);
            auto at = terminals.constFind(key);
            // A block's port is one point that joins the nets inside and outside it. A part's pin
            // is met anew in each net that names it, so that a pin two nets name stays in both
            // and is reported as a repeated pin, as in every other kind, instead of silently
            // making the two nets one.
            if (pins || at == terminals.cend()) {
                Terminal terminal;
                if (pins) {
                    terminal.name = pins->reference;
                    terminal.pin = pins->pinDesignators.value(
                        key,
                        given.name.array || given.designator.isEmpty()
                            ? (given.name.array ? bitName(given.name.shown, i) : given.name.shown)
                            : given.designator);
                }
                const int made = newTerminal(terminal);
                if (pins) {
                    m_pins.append(made);
                    bits.append(made);
                    continue;
                }
                at = terminals.insert(key, made);
            }
            bits.append(*at);
        }
        return true;
    }

    bool expand(Level level, QSet<QString> &within)
    {
        if (within.contains(level.viewKey))
            return fail(m_views.value(level.viewKey).contents->line,
                        QStringLiteral("階層が自分自身を含んでいます"));
        within.insert(level.viewKey);
        level.ports = portsOf(level.viewKey);
        if (!level.ports)
            return false;
        const QList<const Node *> items = contentsOf(m_views.value(level.viewKey));
        if (!spend(1 + items.size(), m_views.value(level.viewKey).contents
                                         ? m_views.value(level.viewKey).contents->line
                                         : m_root.line))
            return false;
        QHash<QString, Instance> instances;
        QList<QString> order;
        for (const Node *item : items) {
            if (!item->is(u"instance"))
                continue;
            Instance instance;
            if (!instanceOf(*item, level, instance))
                return false;
            Name name;
            nameOf(item->items[0], name);
            order.append(name.key);
            instances.insert(name.key, std::move(instance));
        }
        for (const Node *item : items)
            if (item->is(u"net") && !netOf(*item, level, instances, nullptr))
                return false;
        for (const QString &key : std::as_const(order)) {
            Instance &instance = instances[key];
            if (!instance.block)
                continue;
            const QString shown = instance.reference;
            if (!expand(Level{instance.viewKey, shown, level.depth + 1, &instance.terminals},
                        within))
                return false;
        }
        within.remove(level.viewKey);
        return true;
    }

    // A net and the nets inside it, which are parts of it.
    bool netOf(const Node &item, const Level &level, QHash<QString, Instance> &instances,
               const QList<int> *outer)
    {
        Name name;
        if (item.items.isEmpty() || !nameOf(item.items[0], name))
            return fail(item.line, QStringLiteral("ネットに名前がありません"));
        if (!spend(name.width, item.line))
            return false;
        const QString prefix = level.path.isEmpty() ? QString() : level.path + u'/';
        QList<int> nets;
        for (qsizetype i = 0; i < name.width; ++i) {
            Terminal terminal;
            terminal.name = prefix + (name.array ? bitName(name.shown, i) : name.shown);
            terminal.depth = level.depth;
            nets.append(newTerminal(terminal));
            m_nets.append(nets.last());
        }
        if (outer) {
            if (outer->size() != nets.size())
                return fail(item.line, QStringLiteral("入れ子のネットの幅が外のネットと違います"));
            for (qsizetype i = 0; i < nets.size(); ++i)
                join(nets[i], (*outer)[i]);
        }
        for (const Node &part : item.items) {
            if (part.is(u"net")) {
                if (!netOf(part, level, instances, &nets))
                    return false;
                continue;
            }
            if (!part.is(u"joined"))
                continue;
            for (const Node &ref : part.items) {
                if (!ref.is(u"portref") && !ref.is(u"portlist"))
                    continue;
                QList<int> bits;
                if (!terminalsOf(ref, level, instances, bits))
                    return false;
                if (bits.size() != nets.size())
                    return fail(ref.line, QStringLiteral("ポートの幅がネットの幅と違います"));
                for (qsizetype i = 0; i < bits.size(); ++i)
                    join(bits[i], nets[i]);
            }
        }
        return true;
    }

    // One net a class of joined terminals, named after its net highest in the hierarchy (the
    // first of those in the file), in the order of those nets; pins in the order they were met.
    ReadNets collect()
    {
        QHash<int, qsizetype> netOfRoot;
        QList<int> depthOf; // of the net that names each
        ReadNets result;
        for (int net : std::as_const(m_nets)) {
            const int r = root(net);
            auto at = netOfRoot.constFind(r);
            if (at == netOfRoot.cend()) {
                netOfRoot.insert(r, result.nets.size());
                result.nets.append(NET_REC{m_terminals[net].name, {}});
                depthOf.append(m_terminals[net].depth);
            } else if (m_terminals[net].depth < depthOf[*at]) {
                result.nets[*at].NET_LABEL = m_terminals[net].name;
                depthOf[*at] = m_terminals[net].depth;
            }
        }
        for (int pin : std::as_const(m_pins))
            result.nets[netOfRoot.value(root(pin))].NODE_LIST.append(
                NetElement{m_terminals[pin].name, m_terminals[pin].pin});
        return result;
    }

    const Node &m_root;
    qsizetype m_work; // what the file may still make
    ReadFault m_fault;
    QHash<QString, View> m_views;          // LIB/CELL/VIEW
    QHash<QString, QString> m_firstView;   // LIB/CELL -> its first view
    QHash<QString, QString> m_netlistView; // LIB/CELL -> its first view with a netlist
    QString m_top;
    QList<Terminal> m_terminals;
    QList<int> m_parent;
    QList<int> m_nets;
    QList<int> m_pins;
    // LIB/CELL/VIEW -> its interface; a map, whose values stay where they are as it grows.
    std::map<QString, QHash<QString, Port>> m_ports;
};

} // namespace

ReadNets readEdif(const LineTable &lines)
{
    // The nets of the design's top view, its hierarchy flattened: a block's nets join the nets of
    // the view above through its ports, each part's pins are the bits of its ports. Parts are
    // named by their designators where the file gives them, else by their instances' names
    // (with the path through the blocks), nets and pins by their display names.
    Tree tree(lines);
    const std::optional<Node> root = tree.parse();
    if (!root)
        return failed(tree.fault()->line, tree.fault()->reason);
    qsizetype characters = 0;
    for (qsizetype i = 0; i < lines.size(); ++i)
        characters += lines[i].size() + 1;
    return Flattener(*root, characters).read();
}

} // namespace netconv
