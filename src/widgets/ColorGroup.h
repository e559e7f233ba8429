#pragma once

#include <QVector>
#include <QWidget>
#include <QtGlobal>

// A flat grid of colour squares, filled row by row; a click selects a square. The colours are the stored
// colour values of Colors.h (0x00BBGGRR with whatever tag their top byte carries).
class ColorGroup : public QWidget {
    Q_OBJECT

public:
    explicit ColorGroup(int columns, int squareSize, QWidget* parent = nullptr);

    void addColor(quint32 color);
    int colorCount() const { return int(m_colors.size()); }
    quint32 color(int index) const { return m_colors.at(index); }
    // The first square of the colour, -1 when the grid has none.
    int indexOf(quint32 color) const { return int(m_colors.indexOf(color)); }

    // -1 when no square is selected.
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    // The square's place in the widget.
    QRect squareRect(int index) const;

Q_SIGNALS:
    // The selection changed, by a click or by setSelectedIndex.
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRect cellRect(int index) const;
    int rowCount() const;

    int m_columns;
    int m_squareSize;
    QVector<quint32> m_colors;
    int m_selected = -1;
};
