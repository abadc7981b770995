#include "netconv/window/controls.h"

#include <QPainter>

namespace netconv
{

ShapeControl::ShapeControl(const QRect &geometry, QWidget *parent) : QWidget(parent)
{
    setGeometry(geometry);
}

void ShapeControl::setColors(const QColor &fill, const QColor &border)
{
    if (fill == m_fill && border == m_border)
        return;
    m_fill = fill;
    m_border = border;
    update();
}

void ShapeControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_fill);
    painter.setPen(m_border);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

LineControl::LineControl(const QLine &line, QWidget *parent) : QWidget(parent), m_line(line)
{
    const QPoint topLeft(qMin(line.x1(), line.x2()), qMin(line.y1(), line.y2()));
    const QPoint bottomRight(qMax(line.x1(), line.x2()), qMax(line.y1(), line.y2()));
    setGeometry(QRect(topLeft, bottomRight));
    // Only the stroke is drawn; what lies under the bounds shows through.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineControl::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void LineControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_color);
    painter.drawLine(m_line.translated(-pos()));
}

} // namespace netconv
