#pragma once

#include <QLineEdit>
#include <QString>

#include <functional>

class QFocusEvent;

// A list's search box with the placeholder "Search...". While the box is active (a budget file is open), leaving
// it empty shows "Search..." in grey italics and entering it empties it again; switching to another window or
// opening a menu neither enters nor leaves it. The placeholder is the box's own text, and its grey look, not the
// text, tells it from a search the user typed.
class SearchBox : public QLineEdit {
    Q_OBJECT

public:
    // active: whether the placeholder rule applies now. The box starts empty, grey and italic.
    explicit SearchBox(std::function<bool()> active, QWidget* parent = nullptr);

    static const QString& PlaceholderText();

    // The box's text, or empty text while it shows its placeholder.
    QString searchText() const;
    bool isPlaceholderShown() const;

    // Entering empties a box that shows the placeholder; leaving an empty box shows the placeholder again.
    void enter();
    void leave();

Q_SIGNALS:
    // The user's search changed while the box is active; the placeholder coming or going is no search.
    void searchChanged(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setPlaceholderLook(bool placeholder);

    std::function<bool()> m_active;
};
