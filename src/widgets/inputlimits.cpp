#include "inputlimits.h"

#include "data/field.h"
#include "data/textlimits.h"

#include <QComboBox>
#include <QLineEdit>

void LimitLength(QWidget *input, int size, const QString &shown)
{
    QLineEdit *line = qobject_cast<QLineEdit *>(input);
    if (auto *combo = qobject_cast<QComboBox *>(input))
        line = combo->lineEdit();
    if (!line)
        return;
    if (size < 1)
        line->setMaxLength(32767);
    else
        line->setMaxLength(std::max<int>(size, int(shown.size())));
}

void LimitToField(QWidget *input, const TField *field)
{
    const bool text = field->Kind() == TFieldKind::String || field->Kind() == TFieldKind::WideString;
    LimitLength(input, text ? field->Size() : 0);
}

QString TooLongText(const QString &caption, const QString &text, int size)
{
    return size > 0 && TextLength(text) > size ? TextTooLongMessage(caption, size) : QString();
}
