#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class Dataset;

// How a dataset stores and shows a value: Integer as qint64, Text as QString, Money as the Money type, Date
// as a whole-day QDate, Float as double. NULL is an invalid QVariant in every kind.
enum class FieldType { Integer, Text, Money, Date, Float };

// One column of a dataset. The name matches a result column without regard to case; the label is the grid's
// title. Hidden fields stay columns of the model so that views may show them again.
struct DatasetField {
    using TextHandler = std::function<QString(const Dataset& dataset, int row, const QVariant& value)>;

    DatasetField() = default;
    DatasetField(const QString& fieldName, FieldType fieldType, const QString& fieldLabel = QString())
        : name(fieldName)
        , label(fieldLabel)
        , type(fieldType) {}

    DatasetField& hidden() {
        visible = false;
        return *this;
    }
    DatasetField& width(int characters) {
        displayWidth = characters;
        return *this;
    }
    DatasetField& tagged(int value) {
        tag = value;
        return *this;
    }
    DatasetField& aligned(Qt::Alignment value) {
        alignment = value;
        return *this;
    }
    DatasetField& text(TextHandler handler) {
        displayText = std::move(handler);
        return *this;
    }

    QString name;
    QString label;
    FieldType type = FieldType::Text;
    bool visible = true;
    int displayWidth = 0; // in characters; 0 leaves the width to the view
    int tag = 0;
    // Replaces the default text of a value; row is the visible row, so the handler can read the row's other
    // fields.
    TextHandler displayText;
    Qt::Alignment alignment; // none: numbers and money to the right, everything else to the left
};
