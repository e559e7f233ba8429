#pragma once

#include <QFont>
#include <QLabel>

// A label for an amount in a box of fixed width. An amount never loses its sign or a digit: when the text is
// wider than the box, it is drawn in a smaller font that fits.
class AmountLabel : public QLabel {
    Q_OBJECT

public:
    explicit AmountLabel(const QString& text, QWidget* parent = nullptr);

    // The font the text is drawn in: the label's own, or a smaller one when that is too wide.
    QFont fittedFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
