#pragma once

#include <QLabel>
#include <QString>

// A label that opens a web address when clicked: blue and bold, with the hand cursor, underlined while the
// pointer is over it. The target is the hint text when there is one, else the caption.
class LinkLabel : public QLabel {
    Q_OBJECT

public:
    LinkLabel(const QString& caption, const QString& hint, QWidget* parent = nullptr);

    QString target() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setUnderlined(bool underlined);
};
