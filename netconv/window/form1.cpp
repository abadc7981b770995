#include "netconv/window/form1.h"

#include "netconv/files/local_path.h"
#include "netconv/run/hantei.h"
#include "netconv/window/application.h"
#include "netconv/window/controls.h"
#include "netconv/window/list1_view.h"

#include <QCloseEvent>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QUrl>
#include <optional>
#include <utility>

namespace netconv
{

namespace
{

const QString CAPTION = QStringLiteral("EXP_VELDRIX  Ver1.0");
const QString DROP_HINT = QStringLiteral("ここにネットリストのファイルをドロップしてください");

// The layout is drawn in twips; fifteen make one device-independent pixel.
constexpr int TWIPS_PER_PIXEL = 15;
constexpr int px(int twips)
{
    return twips / TWIPS_PER_PIXEL;
}

enum class Kind { List, Progress, Shape, Line, Text, RightText, Caption, BottomText };

// One element: its place in twips (for a line, its two end points) and its fixed text.
struct Place {
    const char *name;
    Kind kind;
    int a, b, c, d;
    const char16_t *text = u"";
};

// In stacking order, bottom first. Where opaque labels overlap, the one whose text would be
// covered lies on top; the credit keeps to the bottom of its label, below the node row.
const Place PLACES[] = {
    {"List1", Kind::List, 240, 180, 7815, 5100},
    {"Label16", Kind::Text, 2100, 5340, 2130, 210},
    {"Label21", Kind::Text, 4035, 5340, 1755, 195},
    {"Shape1", Kind::Shape, 540, 5580, 975, 375},
    {"Shape2", Kind::Shape, 2400, 5580, 1155, 375},
    {"Shape3", Kind::Shape, 4500, 5580, 1215, 375},
    {"Shape4", Kind::Shape, 6660, 5580, 1215, 375},
    {"Line1", Kind::Line, 1500, 5760, 2400, 5760},
    {"Line2", Kind::Line, 3540, 5760, 4500, 5760},
    {"Line3", Kind::Line, 5700, 5760, 6660, 5760},
    {"Label2", Kind::Caption, 750, 5685, 915, 255, u"READ"},
    {"Label3", Kind::Caption, 2550, 5685, 975, 375, u"CONVERT"},
    {"Label4", Kind::Caption, 4800, 5670, 1035, 315, u"WRITE"},
    {"Label5", Kind::Caption, 6795, 5670, 1155, 375, u"COMPLATE"},
    {"PB1", Kind::Progress, 510, 6030, 7425, 270},
    {"Label1", Kind::Text, 540, 6375, 7650, 345},
    {"Label13", Kind::Text, 5340, 6585, 1995, 195, u"Out-Ｆormat \u3000"},
    {"Label11", Kind::Text, 5400, 6810, 2880, 225},
    {"Label17", Kind::Text, 1725, 6930, 765, 180, u"READ"},
    {"Label18", Kind::Text, 2655, 6945, 600, 195, u"WRITE"},
    {"Label6", Kind::RightText, 1485, 7155, 705, 225},
    {"Label10", Kind::Text, 585, 7155, 1110, 315, u"NET_LABEL:"},
    {"Label7", Kind::RightText, 1515, 7410, 690, 240},
    {"Label12", Kind::Text, 1035, 7395, 495, 285, u"NODE:"},
    {"Line4", Kind::Line, 2340, 7200, 2520, 7200},
    {"Line5", Kind::Line, 2340, 7260, 2520, 7260},
    {"Line6", Kind::Line, 2460, 7140, 2400, 7320},
    {"Line7", Kind::Line, 2340, 7440, 2520, 7440},
    {"Line8", Kind::Line, 2340, 7500, 2520, 7500},
    {"Line9", Kind::Line, 2460, 7380, 2400, 7560},
    {"Label8", Kind::Text, 2655, 7155, 675, 390},
    {"Label9", Kind::Text, 2655, 7410, 765, 240},
    {"Label19", Kind::BottomText, 5070, 7425, 3150, 435, u" Exp_Veldrix1.0  netconv project "},
    {"Label15", Kind::Text, 3330, 7395, 4830, 195},
    {"Label14", Kind::Text, 3330, 7155, 4815, 180},
};

QFont textFont(int points)
{
    // A proportional Mincho face; the first of these that is installed.
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("MS PMincho"),
                      QStringLiteral("IPAPMincho"), QStringLiteral("Noto Serif CJK JP")});
    font.setStyleHint(QFont::Serif);
    font.setPointSize(points);
    return font;
}

QColor qColor(Color color)
{
    switch (color) {
    case Color::Black:
        return Qt::black;
    case Color::White:
        return Qt::white;
    case Color::Red:
        return QColor(255, 0, 0);
    case Color::Yellow:
        return QColor(255, 255, 0);
    case Color::Blue:
        return QColor(0, 0, 255);
    }
    return Qt::black;
}

void setTextColor(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    if (widget->palette().color(role) == color)
        return;
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

// A text is shown whole on one line inside its label: as it is where it fits, else with its
// letters set closer by at most this part of the font's size each, else (a path excepted) in
// smaller sizes down to MIN_POINTS. Only a text that fits none of these has its middle elided,
// which for a path keeps its beginning and its file name.
constexpr double MAX_TIGHTENING = 0.15;
constexpr int MIN_POINTS = 7;

// What a label shows of a text, and in which font.
struct Fitted {
    QFont font;
    QString text;
};

// `font` with its letters set just close enough for `text` to fit `width`; nullopt when that
// takes more than MAX_TIGHTENING.
std::optional<QFont> tightened(QFont font, const QString &text, int width)
{
    const double limit = MAX_TIGHTENING * QFontInfo(font).pixelSize();
    const qsizetype letters = qMax<qsizetype>(text.size(), 1);
    for (double spacing = 0; spacing <= limit;) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, -spacing);
        const int overflow = QFontMetrics(font).horizontalAdvance(text) - width;
        if (overflow <= 0)
            return font;
        // Each letter gives up a like share of what is missing; rounding may leave a pixel over.
        spacing += qMax(double(overflow) / double(letters), 0.05);
    }
    return std::nullopt;
}

Fitted fitToWidth(const QString &text, int points, int width, bool path)
{
    const int smallest = path ? points : qMin(points, MIN_POINTS);
    for (int size = points; size >= smallest; --size) {
        if (const std::optional<QFont> font = tightened(textFont(size), text, width))
            return {*font, text};
    }
    const QFont font = textFont(smallest);
    return {font, QFontMetrics(font).elidedText(text, Qt::ElideMiddle, width)};
}

void showFitted(QLabel *label, const QString &text, int points, bool path)
{
    const Fitted fitted = fitToWidth(text, points, label->contentsRect().width(), path);
    if (label->font() != fitted.font)
        label->setFont(fitted.font);
    label->setText(fitted.text);
    label->setToolTip(fitted.text == text ? QString() : text);
}

QLabel *makeLabel(const Place &place, const QRect &box, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setGeometry(box);
    label->setTextFormat(Qt::PlainText);
    showFitted(label, QString::fromUtf16(place.text), label->font().pointSize(), false);
    switch (place.kind) {
    case Kind::RightText:
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        break;
    case Kind::BottomText:
        label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        break;
    default:
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        break;
    }
    // Block captions let their block show through; every other label is opaque.
    label->setAutoFillBackground(place.kind != Kind::Caption);
    return label;
}

} // namespace

QString droppedFile(const QMimeData *mimeData)
{
    if (!mimeData || !mimeData->hasUrls())
        return {};
    for (const QUrl &url : mimeData->urls()) {
        if (!url.isLocalFile())
            continue;
#ifdef Q_OS_WIN
        return QDir::toNativeSeparators(url.toLocalFile());
#else
        // From the URL's own bytes: a name that is not UTF-8 comes percent-encoded byte by byte.
        return pathFromLocalBytes(
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
#endif
    }
    return {};
}

Form1::Form1(const TargetFormat &format, QWidget *parent)
    : QWidget(parent), m_host(*this), m_converter(m_host, format)
{
    setWindowTitle(CAPTION);
    setWindowIcon(programIcon(format));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(px(8325), px(7845));
    setFont(textFont(9));
    setAcceptDrops(true);
    buildElements();

    m_timer1.setInterval(TIMER1_INTERVAL_MS);
    connect(&m_timer1, &QTimer::timeout, this, &Form1::tick);
    for (int i = 0; i < int(m_elements.size()); ++i)
        showElement(Element(i));
    showElement(Element::Timer1);
}

// List1 shows the display's own lines: it goes before the converter that owns them.
Form1::~Form1()
{
    delete m_list;
}

void Form1::buildElements()
{
    for (const Place &place : PLACES) {
        QWidget *widget = nullptr;
        const QRect box(px(place.a), px(place.b), px(place.c), px(place.d));
        switch (place.kind) {
        case Kind::List:
            m_list = new List1View(this);
            m_lines = new ListLines(m_converter.display().list().lines, m_list);
            m_list->setModel(m_lines);
            m_list->setHint(DROP_HINT);
            // Drops land on the list itself, which hands them to the window.
            m_list->setAcceptDrops(true);
            m_list->viewport()->setAcceptDrops(false);
            m_list->installEventFilter(this);
            widget = m_list;
            break;
        case Kind::Progress:
            m_pb1 = new QProgressBar(this);
            m_pb1->setRange(0, 100);
            m_pb1->setTextVisible(false);
            widget = m_pb1;
            break;
        case Kind::Shape:
            widget = new ShapeControl(box, this);
            break;
        case Kind::Line:
            widget =
                new LineControl(QLine(px(place.a), px(place.b), px(place.c), px(place.d)), this);
            break;
        case Kind::Text:
        case Kind::RightText:
        case Kind::Caption:
        case Kind::BottomText:
            widget = makeLabel(place, box, this);
            break;
        }
        widget->setObjectName(QString::fromLatin1(place.name));
        if (place.kind != Kind::Line)
            widget->setGeometry(box);
    }
    for (int i = 0; i < int(m_elements.size()); ++i) {
        m_elements[i] = findChild<QWidget *>(elementName(Element(i)), Qt::FindDirectChildrenOnly);
        Q_ASSERT(m_elements[i]);
    }
}

void Form1::Form_Load()
{
    m_converter.Form_Load();
    showPending();
}

bool Form1::busy() const
{
    return m_runQueued || m_converter.running();
}

bool Form1::startRun(const QString &SE)
{
    if (busy())
        return false;
    m_runQueued = true;
    QMetaObject::invokeMethod(
        this, [this, SE] { run(SE); }, Qt::QueuedConnection);
    return true;
}

void Form1::startRunOnceShown(const QString &SE)
{
    m_startOnceShown = SE;
    update();
}

void Form1::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_startOnceShown)
        startRun(*std::exchange(m_startOnceShown, std::nullopt));
}

void Form1::run(const QString &SE)
{
    // Closing the window cancels a run that has not started yet.
    if (!m_runQueued)
        return;
    m_runQueued = false;
    m_list->setHint({});
    m_converter.MAIN_RTN(SE);
    showPending();
    if (m_closeAfterRun) {
        close();
        return;
    }
    if (!m_timer1.isActive())
        Q_EMIT settled();
}

void Form1::tick()
{
    m_converter.Timer1_Timer();
    showPending();
    if (!m_timer1.isActive() && !m_converter.running())
        Q_EMIT settled();
}

void Form1::closeEvent(QCloseEvent *event)
{
    // A run is never cut short, so it leaves no partial file: the window closes when it ends.
    if (m_converter.running()) {
        m_closeAfterRun = true;
        event->ignore();
        return;
    }
    m_runQueued = false;
    m_timer1.stop();
    event->accept();
}

void Form1::showChange(const Change &change)
{
    // Timer1 starts and stops at once: its ticks are timed from there.
    if (change.element == Element::Timer1) {
        showElement(change.element);
        return;
    }
    if (change.element != Element::List1) {
        m_pending.set(size_t(change.element));
        return;
    }
    switch (change.property) {
    case Property::Clear:
        m_pendingSelect = -1;
        m_lines->reset();
        break;
    case Property::Add:
        break;
    case Property::Select:
        m_pendingSelect = m_converter.display().list().selected;
        break;
    default:
        m_pending.set(size_t(Element::List1));
        break;
    }
}

void Form1::showPending()
{
    for (size_t i = 0; i < m_pending.size(); ++i) {
        if (m_pending.test(i))
            showElement(Element(i));
    }
    m_pending.reset();
    m_lines->catchUp();
    if (m_pendingSelect < 0)
        return;
    // Selecting makes the line current and scrolls it into view.
    m_list->setCurrentIndex(m_lines->index(int(m_pendingSelect)));
    m_pendingSelect = -1;
}

void Form1::showElement(Element element)
{
    const Display &d = m_converter.display();
    if (element == Element::Timer1) {
        if (!d.timerEnabled())
            m_timer1.stop();
        else if (!m_timer1.isActive())
            m_timer1.start();
        return;
    }
    QWidget *widget = m_elements[int(element)];
    if (element == Element::List1) {
        // Lines are shown one by one as they come (showChange); here only the colour.
        setTextColor(m_list, QPalette::Text, qColor(d.list().color));
    } else if (element == Element::PB1) {
        m_pb1->setValue(d.progress());
    } else if (element >= Element::Shape1 && element <= Element::Shape4) {
        const ShapeState &shape = d.shape(element);
        static_cast<ShapeControl *>(widget)->setColors(qColor(shape.fill), qColor(shape.border));
    } else if (element >= Element::Line1 && element <= Element::Line9) {
        const LineState &line = d.line(element);
        auto *control = static_cast<LineControl *>(widget);
        control->setColor(qColor(line.color));
        control->setVisible(line.visible);
    } else {
        const LabelState &state = d.label(element);
        auto *label = static_cast<QLabel *>(widget);
        // The status line names files, whose middle gives way to keep it on its line.
        showFitted(label, state.text, state.fontSize, element == Element::Label1);
        setTextColor(label, QPalette::WindowText, qColor(state.color));
    }
}

void Form1::answerDrag(QDragMoveEvent *event) const
{
    if (busy() || droppedFile(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    // Copy, never move: a file manager deletes the source of a move that was accepted.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void Form1::dragEnterEvent(QDragEnterEvent *event)
{
    answerDrag(event);
}

void Form1::dragMoveEvent(QDragMoveEvent *event)
{
    answerDrag(event);
}

// The window takes file drops everywhere, but only a drop on List1 starts a run.
void Form1::dropEvent(QDropEvent *event)
{
    event->ignore();
}

void Form1::dropOnList(QDropEvent *event)
{
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty() || !startRun(path)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            answerDrag(static_cast<QDragMoveEvent *>(event));
            return true;
        case QEvent::Drop:
            dropOnList(static_cast<QDropEvent *>(event));
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace netconv
