#pragma once
#include <QColor>
#include <QToolButton>

// A button that shows a colour and opens the colour dialog to choose another. Where "none" is
// allowed (fills: transparent), the button's menu offers it.
class TColorButton : public QToolButton {
    Q_OBJECT
public:
    TColorButton(bool allowNone, QWidget *parent = nullptr);
    // Invalid: none.
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color);
    // Opens the colour dialog; the button's click does this.
    void Choose();

    // A colour as the templates write it: the decimal number of its blue, green and red bytes;
    // none is clNone.
    static QString DelphiText(const QColor &color);

private:
    QColor m_color;
    bool m_allowNone;
};
