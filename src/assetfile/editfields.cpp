/*
 * Builds the labeled fields of the equipment file's editors, and converts between a number field's
 * text and the value stored for it.
 */
#include "editfields.h"

#include "admin/options.h"
#include "widgets/forms.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpression>

namespace EditFields {

QComboBox *AddPickList(QFormLayout *form, const QString &caption, const QString &name, int listPosition, int maxLength)
{
    auto *combo = new QComboBox;
    combo->setObjectName(name);
    combo->setEditable(true);
    // The option list's text is split on CRLF or LF line breaks, empty lines are dropped, and each
    // entry is trimmed.
    for (const QString &item : PickLists().GetList(listPosition).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts))
        combo->addItem(item.trimmed());
    // No entry is preselected, so the field stays empty until the caller sets its text.
    combo->setCurrentIndex(-1);
    combo->lineEdit()->setMaxLength(maxLength);
    AddLabeledRow(form, caption, combo);
    return combo;
}

QLineEdit *AddText(QFormLayout *form, const QString &caption, const QString &name, int maxLength)
{
    QLineEdit *edit = AddLabeledEdit(form, caption, name);
    edit->setMaxLength(maxLength);
    return edit;
}

QLineEdit *AddNumber(QFormLayout *form, const QString &caption, const QString &name) { return AddLabeledEdit(form, caption, name); }

QVariant NumberValue(const QLineEdit *edit, const QString &caption, QStringList &problems)
{
    const QString text = edit->text().trimmed();
    // Empty text gives an invalid QVariant, which stores nothing. Text that is not a number also
    // gives an empty value but adds a message, so callers must check problems and not the value.
    if (text.isEmpty())
        return {};
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok) {
        problems << QStringLiteral("\"%1\" 不是一个数字").arg(caption);
        return {};
    }
    return value;
}

// A null or invalid value shows as empty text. Otherwise up to 15 significant digits are shown, so
// 0.1 shows as "0.1" rather than a long binary expansion.
QString NumberText(const QVariant &value) { return value.isNull() || !value.isValid() ? QString() : QString::number(value.toDouble(), 'g', 15); }

} // namespace EditFields
