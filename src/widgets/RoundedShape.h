#pragma once

#include <QColor>
#include <QWidget>

// A filled rounded rectangle that other widgets (an amount label) lie on. Its corners are a quarter of its
// smaller side, like the shapes of the totals panels.
class RoundedShape : public QWidget {
    Q_OBJECT

public:
    explicit RoundedShape(QWidget* parent = nullptr);

    QColor brushColor() const { return m_brush; }
    void setBrushColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_brush{170, 255, 170};
};
