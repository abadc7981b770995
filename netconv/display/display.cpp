#include "netconv/display/display.h"

#include <QtGlobal>
#include <cmath>
#include <iterator>

namespace netconv
{

namespace
{

template <std::size_t N> constexpr int positionIn(const std::array<Element, N> &kind, Element e)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (kind[i] == e)
            return int(i);
    }
    return -1;
}

// Every element belongs to exactly one kind, so each state table has a row for each of its
// elements and no other.
constexpr bool eachElementHasOneKind()
{
    for (int i = 0; i < ELEMENT_COUNT; ++i) {
        const Element e = Element(i);
        const bool single = e == Element::List1 || e == Element::PB1 || e == Element::Timer1;
        const int kinds = (positionIn(LABEL_ELEMENTS, e) >= 0) +
                          (positionIn(SHAPE_ELEMENTS, e) >= 0) +
                          (positionIn(LINE_ELEMENTS, e) >= 0) + single;
        if (kinds != 1)
            return false;
    }
    return true;
}
static_assert(eachElementHasOneKind());
static_assert(LABEL_ELEMENTS.size() + SHAPE_ELEMENTS.size() + LINE_ELEMENTS.size() + 3 ==
              ELEMENT_COUNT);

// Each element's row in the state table of a kind, -1 for the elements of other kinds: counts
// are shown at every net, and a lookup is cheaper than a search.
template <std::size_t N>
constexpr std::array<int, ELEMENT_COUNT> rowsOf(const std::array<Element, N> &kind)
{
    std::array<int, ELEMENT_COUNT> rows{};
    for (int i = 0; i < ELEMENT_COUNT; ++i)
        rows[std::size_t(i)] = positionIn(kind, Element(i));
    return rows;
}
constexpr std::array LABEL_ROWS = rowsOf(LABEL_ELEMENTS);
constexpr std::array SHAPE_ROWS = rowsOf(SHAPE_ELEMENTS);
constexpr std::array LINE_ROWS = rowsOf(LINE_ELEMENTS);

// The row of `e` in the state table of its kind; misuse stops the program in every build rather
// than reach past the table.
std::size_t rowOf(const std::array<int, ELEMENT_COUNT> &rows, Element e, const char *kindName)
{
    const int i = unsigned(e) < unsigned(ELEMENT_COUNT) ? rows[std::size_t(e)] : -1;
    if (i < 0)
        qFatal("Display: %s is not a %s", qPrintable(elementName(e)), kindName);
    return std::size_t(i);
}

std::size_t labelRow(Element e)
{
    return rowOf(LABEL_ROWS, e, "label");
}

std::size_t shapeRow(Element e)
{
    return rowOf(SHAPE_ROWS, e, "shape");
}

std::size_t lineRow(Element e)
{
    return rowOf(LINE_ROWS, e, "line");
}

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QString elementName(Element element)
{
    static constexpr const char *names[] = {
        "Label1",  "Label6",  "Label7",  "Label8", "Label9", "Label11", "Label14",
        "Label15", "Label16", "Label21", "List1",  "PB1",    "Shape1",  "Shape2",
        "Shape3",  "Shape4",  "Line1",   "Line2",  "Line3",  "Line4",   "Line5",
        "Line6",   "Line7",   "Line8",   "Line9",  "Timer1"};
    static_assert(std::size(names) == ELEMENT_COUNT);
    const int i = int(element);
    if (i < 0 || i >= ELEMENT_COUNT)
        qFatal("Display: no element %d", i);
    return QString::fromLatin1(names[i]);
}

QString propertyName(Property property)
{
    static constexpr const char *names[] = {"text",    "color",  "fill",     "border",
                                            "visible", "value",  "fontsize", "enabled",
                                            "add",     "select", "clear"};
    static_assert(std::size(names) == int(Property::Clear) + 1);
    return QString::fromLatin1(names[int(property)]);
}

QString colorName(Color color)
{
    static constexpr const char *names[] = {"black", "white", "red", "yellow", "blue"};
    static_assert(std::size(names) == int(Color::Blue) + 1);
    return QString::fromLatin1(names[int(color)]);
}

namespace
{

// The digits of `value`, written back from `end`; returns where they start.
char16_t *writeDecimal(qint64 value, char16_t *end)
{
    char16_t *p = end;
    quint64 rest = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--p = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0)
        *--p = u'-';
    return p;
}

// Writes the decimal text of `value` into `text`, over it where it is its own and of the same
// length, as a count's text mostly is; resizing keeps its memory unless somebody else holds it.
void writeNumber(QString &text, qint64 value)
{
    char16_t digits[20];
    char16_t *const end = digits + std::size(digits);
    const char16_t *const p = writeDecimal(value, end);
    if (text.size() != end - p || !text.isDetached())
        text.resize(end - p);
    std::copy(p, static_cast<const char16_t *>(end), reinterpret_cast<char16_t *>(text.data()));
}

} // namespace

QString decimalText(qint64 value)
{
    char16_t digits[20];
    char16_t *const end = digits + std::size(digits);
    const char16_t *const p = writeDecimal(value, end);
    return QString(reinterpret_cast<const QChar *>(p), end - p);
}

Display::Display(Host &host)
    : m_host(host), m_keepsListLines(host.keepsListLines()), m_watchesChanges(host.watchesChanges())
{
    // Before the first run the comparison marks are hidden.
    for (Element e : {Element::Line4, Element::Line5, Element::Line6, Element::Line7,
                      Element::Line8, Element::Line9})
        m_lines[lineRow(e)].visible = false;
}

const LabelState &Display::label(Element element) const
{
    return mutableLabel(element);
}

LabelState &Display::mutableLabel(Element element) const
{
    const std::size_t row = labelRow(element);
    LabelState &label = m_labels[row];
    if (m_numberUnwritten[row]) {
        m_numberUnwritten[row] = false;
        writeNumber(label.text, m_unwrittenNumber[row]);
    }
    return label;
}

const ShapeState &Display::shape(Element element) const
{
    return m_shapes[shapeRow(element)];
}

const LineState &Display::line(Element element) const
{
    return m_lines[lineRow(element)];
}

void Display::notify(Element element, Property property, const QString &value)
{
    if (m_watchesChanges)
        m_host.changed(Change{element, property, value});
}

void Display::setText(Element label, const QString &text)
{
    mutableLabel(label).text = text;
    notify(label, Property::Text, text);
}

void Display::setNumber(Element label, qint64 value)
{
    if (!m_watchesChanges) {
        const std::size_t row = labelRow(label);
        m_unwrittenNumber[row] = value;
        m_numberUnwritten[row] = true;
        return;
    }
    QString &text = mutableLabel(label).text;
    writeNumber(text, value);
    notify(label, Property::Text, text);
}

void Display::setTextColor(Element labelOrList, Color color)
{
    if (labelOrList == Element::List1)
        m_list.color = color;
    else
        mutableLabel(labelOrList).color = color;
    notify(labelOrList, Property::Color, colorName(color));
}

void Display::setFontSize(Element label, int points)
{
    mutableLabel(label).fontSize = points;
    notify(label, Property::FontSize, QString::number(points));
}

void Display::setRunProgress(const Progress &progress)
{
    if (progress == m_runProgress)
        return;
    m_runProgress = progress;
    m_host.progressed(progress);
}

void Display::showStep(Step step, qint64 done, qint64 total)
{
    const int percent = total > 0 ? int(done * 100 / total) : 100;
    if (step != m_runProgress.step || percent != m_runProgress.percent)
        setRunProgress({m_runProgress.stage, step, percent});
}

void Display::showNetsRead(qint64 count)
{
    m_counts.netsRead = count;
    setNumber(Element::Label6, count);
}

void Display::showNodesRead(qint64 count)
{
    m_counts.nodesRead = count;
    setNumber(Element::Label7, count);
}

void Display::setProgress(int value)
{
    m_progress = value;
    setRunProgress({m_runProgress.stage, Step::None, value});
    // The bar moves at every net and line; its hundred and one texts are made once.
    static const std::array<QString, 101> percents = [] {
        std::array<QString, 101> texts;
        for (int v = 0; v <= 100; ++v)
            texts[size_t(v)] = decimalText(v);
        return texts;
    }();
    notify(Element::PB1, Property::Value,
           value >= 0 && value <= 100 ? percents[size_t(value)] : decimalText(value));
}

void Display::setFill(Element shape, Color color)
{
    m_shapes[shapeRow(shape)].fill = color;
    notify(shape, Property::Fill, colorName(color));
}

void Display::setBorder(Element shape, Color color)
{
    m_shapes[shapeRow(shape)].border = color;
    notify(shape, Property::Border, colorName(color));
}

void Display::setLineColor(Element line, Color color)
{
    m_lines[lineRow(line)].color = color;
    notify(line, Property::Color, colorName(color));
}

void Display::setLineVisible(Element line, bool visible)
{
    m_lines[lineRow(line)].visible = visible;
    notify(line, Property::Visible, boolText(visible));
}

void Display::setTimerEnabled(bool enabled)
{
    m_timerEnabled = enabled;
    notify(Element::Timer1, Property::Enabled, boolText(enabled));
}

void Display::clearList()
{
    m_list.lines.clear();
    m_list.count = 0;
    m_list.selected = -1;
    notify(Element::List1, Property::Clear, QString());
}

void Display::addListLine(QStringView text)
{
    ++m_list.count;
    if (!m_keepsListLines && !m_watchesChanges)
        return;
    // A list that keeps its lines holds each at its own size.
    if (m_lineText.isDetached()) {
        m_lineText.resize(0);
        m_lineText += text;
    } else {
        m_lineText = text.toString();
    }
    if (m_keepsListLines)
        m_list.lines.append(m_lineText);
    notify(Element::List1, Property::Add, m_lineText);
}

void Display::selectListLine(qsizetype index)
{
    m_list.selected = index;
    notify(Element::List1, Property::Select, decimalText(index));
}

void Display::EQ_MARK_DIS()
{
    for (int i = int(Element::Line4); i <= int(Element::Line9); ++i)
        setLineVisible(Element(i), false);
    setText(Element::Label1, QString());
    for (Element e : {Element::Label6, Element::Label7, Element::Label8, Element::Label9})
        setText(e, QStringLiteral("0"));
    m_counts = RunCounts();
    for (Element e :
         {Element::Label14, Element::Label15, Element::Label11, Element::Label16, Element::Label21})
        setText(e, QString());
}

void Display::BLOCK_DISP_INIT()
{
    for (int i = int(Element::Shape1); i <= int(Element::Shape4); ++i) {
        setFill(Element(i), Color::White);
        setBorder(Element(i), Color::Black);
    }
    for (Element e : {Element::Line1, Element::Line2, Element::Line3})
        setLineColor(e, Color::Black);
    setRunProgress({Stage::None, Step::None, m_progress});
    pump();
}

void Display::passBlock(Element connector, Element shape, Stage stage)
{
    setRunProgress({stage, Step::None, m_progress});
    if (connector != shape)
        setLineColor(connector, Color::Red);
    setFill(shape, Color::Yellow);
    setBorder(shape, Color::Red);
    pump();
}

void Display::BLOCK1_PASS()
{
    passBlock(Element::Shape1, Element::Shape1, Stage::Read);
}
void Display::BLOCK2_PASS()
{
    passBlock(Element::Line1, Element::Shape2, Stage::Convert);
}
void Display::BLOCK3_PASS()
{
    passBlock(Element::Line2, Element::Shape3, Stage::Write);
}
void Display::BLOCK4_PASS()
{
    passBlock(Element::Line3, Element::Shape4, Stage::Complete);
}

void Display::showMark(Element first, Element second, Element slash, bool ok)
{
    const Color color = ok ? Color::Blue : Color::Red;
    setLineVisible(first, true);
    setLineColor(first, color);
    setLineVisible(second, true);
    setLineColor(second, color);
    setLineVisible(slash, !ok);
    if (!ok)
        setLineColor(slash, color);
}

void Display::NET_OK()
{
    showMark(Element::Line4, Element::Line5, Element::Line6, true);
}
void Display::NET_WARNING()
{
    showMark(Element::Line4, Element::Line5, Element::Line6, false);
}
void Display::NODE_OK()
{
    showMark(Element::Line7, Element::Line8, Element::Line9, true);
}
void Display::NODE_WARNING()
{
    showMark(Element::Line7, Element::Line8, Element::Line9, false);
}

void Display::LIST1_WRITE(QStringView WD)
{
    addListLine(WD);
    if (selectsOnAdd(m_list.count))
        selectListLine(m_list.count - 1);
    pump();
}

void Display::LABEL8_WRITE(qint64 count)
{
    m_counts.netsWritten = count;
    setNumber(Element::Label8, count);
    pump();
}

void Display::LABEL9_WRITE(qint64 count)
{
    m_counts.nodesWritten = count;
    setNumber(Element::Label9, count);
    pump();
}

void Display::PB_DISP(qint64 I, qint64 MAX_V)
{
    if (MAX_V > 0)
        setProgress(85 + int(std::floor(double(I) / double(MAX_V) * 15.0)));
    else
        setProgress(100);
}

} // namespace netconv
