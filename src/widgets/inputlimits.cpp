#include "inputlimits.h"

#include "data/field.h"
#include "data/textlimits.h"
#include "data/messagebox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QValidator>

namespace {

// The caption of the label whose buddy is the input, without its mnemonic, padding and colon.
QString captionOf(QWidget *input)
{
    for (QWidget *top = input->window(); const QLabel *label : top->findChildren<QLabel *>())
        if (label->buddy() == input) {
            static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)|&"));
            QString caption = label->text().remove(mnemonic).trimmed();
            while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QChar(u'：')))
                caption.chop(1);
            return caption;
        }
    return input->accessibleName().isEmpty() ? input->objectName() : input->accessibleName();
}

// Refuses every change that leaves the line longer than the limit: the line then undoes the
// whole change (a maximum length would keep the part that fits, silently).
class TLengthValidator : public QValidator {
public:
    TLengthValidator(QLineEdit *line, QWidget *input, int size) : QValidator(line), m_size(size)
    {
        connect(line, &QLineEdit::inputRejected, this, [this, line, input = QPointer<QWidget>(input)] {
            if (m_pending)
                return;
            m_pending = true;
            // after the line has undone the change, outside its own event handling
            QMetaObject::invokeMethod(this, [this, line, input] {
                m_pending = false;
                // a text shown longer than the limit is being shortened: saving will tell
                if (input && TextLength(line->text()) <= m_size)
                    Inform(EntryRefusedMessage(captionOf(input), m_size));
            }, Qt::QueuedConnection);
        });
    }

    void SetSize(int size) { m_size = size; }

    State validate(QString &text, int &) const override { return TextLength(text) > m_size ? Invalid : Acceptable; }

private:
    int m_size;
    bool m_pending = false;
};

} // namespace

void LimitLength(QWidget *input, int size)
{
    auto *combo = qobject_cast<QComboBox *>(input);
    QLineEdit *line = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(input);
    if (!line)
        return;
    auto *validator = dynamic_cast<TLengthValidator *>(const_cast<QValidator *>(line->validator()));
    if (size < 1) {
        if (validator) {
            line->setValidator(nullptr);
            delete validator;
        }
        return;
    }
    if (validator) {
        validator->SetSize(size);
        return;
    }
    line->setValidator(new TLengthValidator(line, input, size));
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

QString EntryRefusedMessage(const QString &caption, int size)
{
    return QStringLiteral("\"%1\"最多只能有 %2 个字符, 输入或粘贴的文字太长, 没有被接受.").arg(caption).arg(size);
}
