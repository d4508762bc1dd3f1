/*
 * Builds a scrolling panel with one control per field of a sub-ledger definition and moves one row
 * of values between those controls and an RAccountData. The constructor places a label and a
 * control for each field, top to bottom, at absolute positions. It keeps m_controls parallel to
 * the definition's fields, with null for an unknown type. WriteValues and ReadValues walk the
 * fields by the same index and cast each control by its field type. Each edit, date, memo or check
 * box change is passed to the handler set with SetChangeHandler.
 */
#include "scrollboxx.h"

#include "widgets/commandroute.h"
#include "widgets/inputlimits.h"
#include "widgets/zwedit.h"

#include "data/messagebox.h"
#include "ledger/fieldvalues.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>

namespace {

// Layout values in pixels: the margins, the gap before each field, the extra drop before a check
// box, and the fixed sizes of edits and memos.
constexpr int Left = 10;
constexpr int Top = 10;
constexpr int FieldGap = 5;
constexpr int CheckBoxDrop = 2;
constexpr int EditWidth = 200;
constexpr int MemoWidth = 300;
constexpr int MemoHeight = 90;

// An invalid QVariant and a valid null one both count as empty.
bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

} // namespace

TScrollBoxX::TScrollBoxX(QWidget *owner, const RAccountX &definition) : QScrollArea(owner), m_definition(definition)
{
    setObjectName(QStringLiteral("ScrollBoxX%1").arg(definition.Id));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setTracking(true);
    // The content widget keeps the size computed here, so the area scrolls instead of squeezing
    // the fields.
    setWidgetResizable(false);

    auto *content = new QWidget;
    int y = Top;
    int right = 0;
    // Puts a widget at the current y, moves y past it, and widens right to the widest edge placed
    // so far; for example, an edit 24 high placed at y 15 leaves y at 39.
    auto place = [&](QWidget *w, int width, int height) {
        w->setGeometry(Left, y, width, height);
        y += height;
        right = std::max(right, Left + width);
    };
    auto label = [&](const RAccountfield &f, QWidget *buddy) {
        auto *l = new QLabel(f.FldLabel, content);
        l->setObjectName(QStringLiteral("lbl") + f.FieldName);
        l->setBuddy(buddy);
        // A label takes at least EditWidth, so its width counts like an edit's when the content is
        // sized.
        place(l, std::max(l->sizeHint().width(), EditWidth), l->sizeHint().height());
    };

    for (const RAccountfield &f : m_definition.Fields) {
        y += FieldGap;
        QWidget *control = nullptr;
        switch (f.FldType) {
        case TAccountFieldType::Number:
        case TAccountFieldType::Text: {
            auto *edit = new TzwEdit(content);
            edit->SetEditType(f.FldType == TAccountFieldType::Number ? TEditType::etNumber : TEditType::etFree);
            if (f.FldType == TAccountFieldType::Text)
                LimitLength(edit, SubLedgerTextSize);
            connect(edit, &QLineEdit::textChanged, this, &TScrollBoxX::changed);
            control = edit;
            break;
        }
        case TAccountFieldType::Date: {
            auto *picker = new TzwDateTimePicker(content);
            picker->SetShowCheckbox(true);
            connect(picker, &QDateTimeEdit::dateTimeChanged, this, &TScrollBoxX::changed);
            // ticking or clearing the box changes the value as well
            if (auto *box = picker->findChild<QCheckBox *>())
                TCommandRoute::Connect(box, &QCheckBox::toggled, this, &TScrollBoxX::changed);
            control = picker;
            break;
        }
        case TAccountFieldType::Memo: {
            auto *memo = new TzwMemo(content);
            connect(memo, &QPlainTextEdit::textChanged, this, &TScrollBoxX::changed);
            control = memo;
            break;
        }
        case TAccountFieldType::YesNo: {
            auto *box = new QCheckBox(f.FldLabel, content);
            TCommandRoute::Connect(box, &QCheckBox::clicked, this, &TScrollBoxX::changed);
            control = box;
            break;
        }
        default:
            Warn(QStringLiteral("\r\n不能识别的字段类型%1,配置不正确.").arg(int(f.FldType)));
            break;
        }
        // Pushed even when null, so that index i of m_controls always matches field i of the
        // definition.
        m_controls.push_back(control);
        if (!control)
            continue;
        control->setObjectName(f.FieldName);
        control->setAccessibleName(f.FldLabel);
        // A check box carries its own caption and gets no separate label.
        if (f.FldType == TAccountFieldType::YesNo) {
            y += CheckBoxDrop;
            place(control, std::max(control->sizeHint().width(), EditWidth), control->sizeHint().height());
        } else {
            label(f, control);
            if (f.FldType == TAccountFieldType::Memo)
                place(control, MemoWidth, MemoHeight);
            else
                place(control, EditWidth, control->sizeHint().height());
        }
    }
    // The content size is the widest right edge plus the left margin, by the last y plus the top
    // margin; for example, right 310 and y 400 give 320 by 410.
    content->resize(right + Left, y + Top);
    setWidget(content);
}

void TScrollBoxX::changed()
{
    if (m_onChange)
        m_onChange();
}

void TScrollBoxX::WriteValues(const RAccountData &data)
{
    m_rowId = data.RowId;
    for (qsizetype i = 0; i < m_definition.Fields.size(); ++i) {
        QWidget *control = m_controls[size_t(i)];
        if (!control)
            continue;
        // When there are fewer values than fields, the remaining fields are shown as empty.
        const QVariant value = size_t(i) < data.Values.size() ? data.Values[size_t(i)].Value : QVariant();
        switch (m_definition.Fields[i].FldType) {
        case TAccountFieldType::Number:
            static_cast<TzwEdit *>(control)->SetAsVariant(value);
            break;
        case TAccountFieldType::Text:
            static_cast<TzwEdit *>(control)->setText(isNull(value) ? QString() : value.toString());
            break;
        case TAccountFieldType::Date:
            static_cast<TzwDateTimePicker *>(control)->SetAsDate(value);
            break;
        case TAccountFieldType::Memo: {
            // setting the same text again would still report a change
            auto *memo = static_cast<TzwMemo *>(control);
            const QString text = isNull(value) ? QString() : value.toString();
            if (memo->toPlainText() != text)
                memo->setPlainText(text);
            break;
        }
        case TAccountFieldType::YesNo:
            // The box is checked only for a non-null value that converts to true.
            static_cast<QCheckBox *>(control)->setChecked(!isNull(value) && value.toBool());
            break;
        }
    }
}

RAccountData TScrollBoxX::ReadValues() const
{
    RAccountData data;
    // The result starts as a copy of the definition, then takes the row Id and one value per
    // field.
    static_cast<RAccountX &>(data) = m_definition;
    data.RowId = m_rowId;
    for (qsizetype i = 0; i < m_definition.Fields.size(); ++i) {
        const RAccountfield &f = m_definition.Fields[i];
        QWidget *control = m_controls[size_t(i)];
        QVariant value;
        // a field of a type no control was made for reads as empty
        if (control) {
            switch (f.FldType) {
            case TAccountFieldType::Number:
                value = static_cast<TzwEdit *>(control)->AsVariant();
                break;
            case TAccountFieldType::Text:
                value = FieldValues::Text(static_cast<TzwEdit *>(control)->text());
                break;
            case TAccountFieldType::Date:
                value = static_cast<TzwDateTimePicker *>(control)->AsDate();
                break;
            case TAccountFieldType::Memo:
                value = FieldValues::Text(static_cast<TzwMemo *>(control)->toPlainText());
                break;
            case TAccountFieldType::YesNo:
                value = static_cast<QCheckBox *>(control)->isChecked();
                break;
            }
        }
        // Each value is named f plus the field's Id, so field Id 12 gives f12; the values follow
        // field order.
        data.Values.push_back(DBParam(QStringLiteral("f%1").arg(f.Id), value));
    }
    return data;
}
