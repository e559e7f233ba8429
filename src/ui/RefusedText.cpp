/*
 * Marks a line edit as refused with a pink background, a tooltip, and a tip shown at once below
 * the box; clearing removes the style and the tooltip.
 */
#include "ui/RefusedText.h"

#include <QLineEdit>
#include <QToolTip>

void MarkRefused(QLineEdit& box, const QString& hint) {
    box.setStyleSheet(QStringLiteral("QLineEdit { background: #ffd8d8; }"));
    box.setToolTip(hint);
    QToolTip::showText(box.mapToGlobal(QPoint(0, box.height())), hint, &box);
}

void ClearRefused(QLineEdit& box) {
    if (box.styleSheet().isEmpty())
        return;
    box.setStyleSheet(QString());
    box.setToolTip(QString());
}
