#pragma once

#include <QColor>
#include <QLine>
#include <QWidget>

namespace netconv
{

// A flow block: an opaque rectangle with a one-pixel border.
class ShapeControl : public QWidget
{
public:
    explicit ShapeControl(const QRect &geometry, QWidget *parent);

    void setColors(const QColor &fill, const QColor &border);
    QColor fill() const { return m_fill; }
    QColor border() const { return m_border; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QColor m_border;
};

// A one-pixel line between two points of the parent; the widget covers just the line's bounds.
class LineControl : public QWidget
{
public:
    LineControl(const QLine &line, QWidget *parent);

    QLine line() const { return m_line; }
    void setColor(const QColor &color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLine m_line;
    QColor m_color;
};

} // namespace netconv
