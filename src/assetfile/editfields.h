#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

class QComboBox;
class QFormLayout;
class QLineEdit;

// The input fields of the equipment file's editors.
namespace EditFields {
// An editable drop-down offering the option list at the position.
QComboBox *AddPickList(QFormLayout *form, const QString &caption, const QString &name, int listPosition, int maxLength);
// A text field limited to the stored column's width.
QLineEdit *AddText(QFormLayout *form, const QString &caption, const QString &name, int maxLength);
// A number field: empty stores nothing; text that is no number adds its problem.
QLineEdit *AddNumber(QFormLayout *form, const QString &caption, const QString &name);
QVariant NumberValue(const QLineEdit *edit, const QString &caption, QStringList &problems);
QString NumberText(const QVariant &value);
} // namespace EditFields
