#pragma once
#include "inputfilters.h"

#include <QColor>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>

class QCheckBox;

// Dates are shown and typed as "yyyy-mm-dd" throughout the program.
inline const QString ShortDateFormat = QStringLiteral("yyyy-MM-dd");

// Conversions of typed text shared by the input controls; each failure throws an Exception whose
// message names the text in double quotation marks.
double StrToFloat(const QString &text);
int StrToInt(const QString &text);
QDate StrToDate(const QString &text);
// Shortest decimal text that reads back as the same number.
QString FloatToStr(double value);

enum class TEditType { etFree, etNumber, etInteger };

// The edit field of every editor: coloured while it has the focus, Enter moves to the next
// field (Shift+Enter to the previous one), number types filter keys, and typed views convert
// the text. Zero and empty are one state for AsDouble and AsInteger.
class TzwEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TzwEdit(QWidget *parent = nullptr);

    void SetColorOnEnter(const QColor &color) { m_colorOnEnter = color; }
    bool TabOnEnter() const { return m_enter->Enabled(); }
    void SetTabOnEnter(bool on) { m_enter->SetEnabled(on); }
    TEditType EditType() const { return m_editType; }
    void SetEditType(TEditType type);

    double AsDouble() const;
    void SetAsDouble(double value);
    int AsInteger() const;
    void SetAsInteger(int value);
    // A QDate, or null for an empty field.
    QVariant AsDate() const;
    void SetAsDate(const QVariant &value);
    // A double, or null for an empty field.
    QVariant AsVariant() const;
    void SetAsVariant(const QVariant &value);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Whether a typed character passes the key filter with the field's current text.
    bool acceptsChar(QChar ch) const;

    QColor m_colorOnEnter = FocusColor;
    TEditType m_editType = TEditType::etFree;
    TEnterMovesFocus *m_enter;
};

// A drop-down with free text: no automatic completion, Enter moves to the next field.
class TzwComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TzwComboBox(QWidget *parent = nullptr);
};

// A multi-line field; Enter stays a line break.
class TzwMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TzwMemo(QWidget *parent = nullptr);
};

// A date (and time) picker that may show a check box; an unticked box means "no value".
// It starts unticked, on the current date and time.
class TzwDateTimePicker : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit TzwDateTimePicker(QWidget *parent = nullptr);

    bool ShowCheckbox() const { return m_showCheckbox; }
    void SetShowCheckbox(bool show);
    bool Checked() const;
    void SetChecked(bool checked);

    // Null when the picker shows an unticked box.
    QVariant AsDateTime() const;
    QVariant AsDate() const;
    QVariant AsTime() const;
    // One behaviour for all three: a value sets date and time (and ticks the box); null sets the
    // current date and time and unticks the box (without a box it is shown as a value).
    void SetAsDateTime(const QVariant &value);
    void SetAsDate(const QVariant &value) { SetAsDateTime(value); }
    void SetAsTime(const QVariant &value) { SetAsDateTime(value); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool present() const { return !m_showCheckbox || Checked(); }
    void showCheckedState();

    QCheckBox *m_check;
    bool m_showCheckbox = false;
    bool m_settingValue = false;
};
