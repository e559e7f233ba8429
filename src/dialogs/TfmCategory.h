#pragma once

#include "model/Records.h"
#include "model/UniStringList.h"

#include <QDialog>
#include <QString>
#include <QtGlobal>

class ColorGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RoundedShape;

// "Category": the name, the type and the background colour of one category. The name must not be empty
// and must not be another category's name of either type; the dialog says so and stays open. The type is chosen
// when the category is created and shown as fixed when an existing one is edited.
class TfmCategory : public QDialog {
    Q_OBJECT

public:
    // Shows the record; names are the categories the name is checked against.
    TfmCategory(const TCategory& category, const TUniStringList<TCategory>& names, QWidget* parent = nullptr);

    // After "Ok": the accepted name, the chosen type (1 or 2) and the sample's colours go into the record.
    void StoreCategory(TCategory& category) const;

    // The palette: every mix of 153, 204 and 255, blue outermost and red innermost, tagged 04 in the top byte.
    static QVector<quint32> PaletteColors();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void CheckBox1Click();
    void ColorGroupChange();
    void btOkClick();
    void setSample(quint32 fill);

    const TUniStringList<TCategory>& m_names;
    QString m_openingName;
    QString m_acceptedName;
    quint32 m_sampleFill = 0;
    quint32 m_sampleOutline = 0;

    QRadioButton* rbOutFlow = nullptr;
    QRadioButton* rbInFlow = nullptr;
    QLineEdit* edName = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    RoundedShape* Shape1 = nullptr;
    ColorGroup* ColorGroup1 = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
};

// Shows TfmCategory modally for the record; on "Ok" the record takes the entered name, type and colours and
// the answer is true; otherwise the record stays as it was.
bool EditCategoryDialog(TCategory& category, const TUniStringList<TCategory>& names, QWidget* parent = nullptr);
