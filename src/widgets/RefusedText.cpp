#include "widgets/RefusedText.h"

#include <QLineEdit>
#include <QTimer>
#include <QToolTip>

void MarkRefused(QLineEdit& box, const QString& hint) {
    box.setStyleSheet(QStringLiteral("QLineEdit { background: #ffd8d8; }"));
    box.setToolTip(hint);
    // A tool tip hides at the next change of focus: the hint comes up once the focus has settled (the box may
    // take it back, or Tab may be moving it on).
    QTimer::singleShot(0, &box, [&box, hint] {
        if (box.isVisible() && box.toolTip() == hint)
            QToolTip::showText(box.mapToGlobal(QPoint(0, box.height())), hint, &box);
    });
}

void ClearRefused(QLineEdit& box) {
    if (box.styleSheet().isEmpty())
        return;
    box.setStyleSheet(QString());
    box.setToolTip(QString());
}
