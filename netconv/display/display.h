#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace netconv
{

// The display elements of the window that a run changes. The fixed captions (Label2 to Label5,
// Label10, Label12, Label13, Label17 to Label19) never change and are the window's own business.
enum class Element {
    Label1,
    Label6,
    Label7,
    Label8,
    Label9,
    Label11,
    Label14,
    Label15,
    Label16,
    Label21,
    List1,
    PB1,
    Shape1,
    Shape2,
    Shape3,
    Shape4,
    Line1,
    Line2,
    Line3,
    Line4,
    Line5,
    Line6,
    Line7,
    Line8,
    Line9,
    Timer1,
};

// The elements of each kind, in the order of the display's state tables.
inline constexpr std::array LABEL_ELEMENTS{
    Element::Label1,  Element::Label6,  Element::Label7,  Element::Label8,  Element::Label9,
    Element::Label11, Element::Label14, Element::Label15, Element::Label16, Element::Label21};
inline constexpr std::array SHAPE_ELEMENTS{Element::Shape1, Element::Shape2, Element::Shape3,
                                           Element::Shape4};
inline constexpr std::array LINE_ELEMENTS{Element::Line1, Element::Line2, Element::Line3,
                                          Element::Line4, Element::Line5, Element::Line6,
                                          Element::Line7, Element::Line8, Element::Line9};
inline constexpr int ELEMENT_COUNT = int(Element::Timer1) + 1;

enum class Property {
    Text,
    Color,
    Fill,
    Border,
    Visible,
    Value,
    FontSize,
    Enabled,
    Add,
    Select,
    Clear
};

enum class Color { Black, White, Red, Yellow, Blue };

QString elementName(Element element);
QString propertyName(Property property);
QString colorName(Color color);
// The decimal text of a count, as QString::number writes it. The stages show a count per net
// and per line, and Qt's general conversion is a good part of a large run's time there.
QString decimalText(qint64 value);

// One property set by a stage, changed or not; `value` is its text form (empty for List1.clear).
struct Change {
    Element element;
    Property property;
    QString value;
};

enum class Answer { Yes, No, Unanswered };

// The stages of a run, in the order the flow shows them.
enum class Stage { None, Read, Convert, Write, Complete };

// The steps of a stage that show their own progress, where the bar does not move.
enum class Step { None, Records, Merging, ElementOrder, RepeatedPins };

// The counters of a run: nets and nodes read and written.
struct RunCounts {
    qint64 netsRead = 0;
    qint64 nodesRead = 0;
    qint64 netsWritten = 0;
    qint64 nodesWritten = 0;

    friend bool operator==(const RunCounts &a, const RunCounts &b)
    {
        return a.netsRead == b.netsRead && a.nodesRead == b.nodesRead &&
               a.netsWritten == b.netsWritten && a.nodesWritten == b.nodesWritten;
    }
};

// How far a run has come: the stage begun last, the step at work in it (None while the bar
// shows the progress), and the step's percentage, or the bar's without a step.
struct Progress {
    Stage stage = Stage::None;
    Step step = Step::None;
    int percent = 0;

    friend bool operator==(const Progress &a, const Progress &b)
    {
        return a.stage == b.stage && a.step == b.step && a.percent == b.percent;
    }
    friend bool operator!=(const Progress &a, const Progress &b) { return !(a == b); }
};

// What a window provides to a run. The engine never talks to a toolkit directly: the window, the
// batch command line and the tests each implement this.
class Host
{
public:
    virtual ~Host() = default;
    // Called after every property set, once the model already holds the new state.
    virtual void changed(const Change &change) = 0;
    virtual void message(const QString &text) = 0;
    // Unanswered means nobody can answer (a batch run without a terminal); the caller fails.
    virtual Answer question(const QString &text) = 0;
    virtual void beep(int frequencyHz, int durationMs) = 0;
    virtual void wait(int milliseconds) = 0;
    virtual void pump() = 0;
    // Called whenever the stage, the step or the percentage changes. Not a display operation:
    // the trace does not show it.
    virtual void progressed(const Progress &) {}
    // A host that never shows the list (the command line) lets the model count its lines
    // without keeping them; on a large board they are a good part of a run's memory.
    virtual bool keepsListLines() const { return true; }
    // A host that reads no change (the command line without a trace or a progress line) is not
    // told of them: a large board makes millions.
    virtual bool watchesChanges() const { return true; }
};

struct LabelState {
    QString text;
    Color color = Color::Black;
    int fontSize = 9;
};

struct ShapeState {
    Color fill = Color::White;
    Color border = Color::Black;
};

struct LineState {
    bool visible = true;
    Color color = Color::Black;
};

struct ListState {
    QStringList lines;   // empty when the host keeps no lines
    qsizetype count = 0; // lines added since the list was cleared
    Color color = Color::Black;
    qsizetype selected = -1;
};

// The state of every display element and the procedures by which the stages report. Every setter
// updates the model and then tells the host, so a view repaints from the model and a recorder sees
// each operation in order. An element of the wrong kind (a line given to setFill) stops the
// program with a message that names it, in every build.
class Display
{
public:
    explicit Display(Host &host);
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    const LabelState &label(Element element) const;
    const ListState &list() const { return m_list; }
    int progress() const { return m_progress; }
    // What the run has counted and how far it has come, as values.
    const RunCounts &counts() const { return m_counts; }
    const Progress &runProgress() const { return m_runProgress; }
    const ShapeState &shape(Element element) const;
    const LineState &line(Element element) const;
    bool timerEnabled() const { return m_timerEnabled; }
    // Whether a list line's text reaches anyone: a list that keeps it, or a host told of it.
    bool readsListText() const { return m_keepsListLines || m_watchesChanges; }

    void setText(Element label, const QString &text);
    // The same as setText with decimalText(value), written into the label's own text: counts
    // change at every net and line.
    void setNumber(Element label, qint64 value);
    void setTextColor(Element labelOrList, Color color);
    void setFontSize(Element label, int points);
    void setProgress(int value);
    void setFill(Element shape, Color color);
    void setBorder(Element shape, Color color);
    void setLineColor(Element line, Color color);
    void setLineVisible(Element line, bool visible);
    void setTimerEnabled(bool enabled);
    void clearList();
    void addListLine(QStringView text);
    void selectListLine(qsizetype index);
    // The counters of the nets and nodes read, shown in Label6 and Label7.
    void showNetsRead(qint64 count);
    void showNodesRead(qint64 count);
    // A step of `total` units of work that has done `done`; the host hears of it when its
    // percentage changes, the display's elements stay as they are.
    void showStep(Step step, qint64 done, qint64 total);

    void message(const QString &text) { m_host.message(text); }
    Answer question(const QString &text) { return m_host.question(text); }
    void beep(int frequencyHz, int durationMs) { m_host.beep(frequencyHz, durationMs); }
    void wait(int milliseconds) { m_host.wait(milliseconds); }
    void pump() { m_host.pump(); }

    // Display procedures used by the stages.
    void EQ_MARK_DIS();
    void BLOCK_DISP_INIT();
    void BLOCK1_PASS();
    void BLOCK2_PASS();
    void BLOCK3_PASS();
    void BLOCK4_PASS();
    void NET_OK();
    void NET_WARNING();
    void NODE_OK();
    void NODE_WARNING();
    // Appends a line; every 50th-but-one line (49, 99, ...) is selected so the list scrolls.
    void LIST1_WRITE(QStringView WD);
    void LABEL8_WRITE(qint64 count);
    void LABEL9_WRITE(qint64 count);
    void PB_DISP(qint64 I, qint64 MAX_V);

private:
    void notify(Element element, Property property, const QString &value);
    // The label's state, its count written into its text first.
    LabelState &mutableLabel(Element element) const;
    void passBlock(Element connector, Element shape, Stage stage);
    void setRunProgress(const Progress &progress);
    void showMark(Element first, Element second, Element slash, bool ok);

    Host &m_host;
    bool m_keepsListLines;
    bool m_watchesChanges;
    // A count shown to nobody is kept as a number and written into its label's text only when
    // the label is read: the counts change at every net and line.
    mutable std::array<LabelState, LABEL_ELEMENTS.size()> m_labels;
    mutable std::array<qint64, LABEL_ELEMENTS.size()> m_unwrittenNumber{};
    mutable std::array<bool, LABEL_ELEMENTS.size()> m_numberUnwritten{};
    ListState m_list;
    // The text of the line being added, reused while no list keeps it.
    QString m_lineText;
    int m_progress = 0;
    RunCounts m_counts;
    Progress m_runProgress;
    std::array<ShapeState, SHAPE_ELEMENTS.size()> m_shapes;
    std::array<LineState, LINE_ELEMENTS.size()> m_lines;
    bool m_timerEnabled = false;
};

// Whether adding the n-th line (1-based) to List1 selects it: lines 49, 99, 149 and so on.
constexpr bool selectsOnAdd(qint64 lineCount)
{
    return lineCount % 50 == 49;
}

} // namespace netconv
