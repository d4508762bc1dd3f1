#pragma once
#include <QTabWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class TColorButton;
class TReportNode;

// The designer's property panel: the selected band or object on one tab, the page on the
// other. It writes back only what the user changed since the node was shown, in the
// template's own attributes, so everything else of the node keeps its bytes.
class TPropertyPanel : public QTabWidget {
    Q_OBJECT
public:
    explicit TPropertyPanel(const QStringList &dataSets, QWidget *parent = nullptr);

    // object: the selected band or object, or null; page: the page shown, or null.
    void Show(const TReportNode *object, const TReportNode *page);
    // Writes the changed values into the nodes (the same ones as shown, or their copies).
    void Apply(TReportNode *object, TReportNode *page) const;

    QPlainTextEdit *TextEdit() const { return m_text; }
    QLineEdit *FontNameEdit() const { return m_fontName; }
    QSpinBox *FontSizeEdit() const { return m_fontSize; }
    QCheckBox *BoldCheck() const { return m_style[0]; }
    QComboBox *HAlignCombo() const { return m_halign; }
    QComboBox *VAlignCombo() const { return m_valign; }
    QComboBox *DataSetCombo() const { return m_dataSet; }
    QLineEdit *ConditionEdit() const { return m_condition; }

private:
    // One edited value: how it is shown from a node (null: nothing selected; the page's values
    // are shown together by showPage, since paper size, orientation and size decide one
    // another), the text that tells whether the user changed it, and how it is written.
    struct Field {
        bool page;
        std::function<void(const TReportNode *)> read;
        std::function<QString()> value;
        std::function<void(TReportNode &)> write;
        QString shown;
    };
    void bind(bool page, std::function<void(const TReportNode *)> read, std::function<QString()> value,
              std::function<void(TReportNode &)> write);
    void bindAttr(bool page, const QString &attr, std::function<void(const TReportNode *)> read, std::function<QString()> value);
    // A combo box of an attribute's values (the first is what a missing attribute means).
    QComboBox *addChoice(QFormLayout *form, const QString &caption, const char *name, const QString &attr,
                         const QList<QPair<QString, QString>> &valuesAndCaptions);
    // A check box of a True/False attribute.
    QCheckBox *addFlag(QWidget *parent, const QString &caption, const char *name, const QString &attr, bool fallback);
    QWidget *buildObjectTab();
    QWidget *buildPageTab();
    void showObject(const TReportNode *n);
    void showPage(const TReportNode *p);
    void columnsChanged();

    std::vector<Field> m_fields;
    bool m_loading = false;
    QWidget *m_objectTab;
    QWidget *m_pageTab;
    QLabel *m_name;
    QPlainTextEdit *m_text;
    QLineEdit *m_fontName;
    QSpinBox *m_fontSize;
    QCheckBox *m_style[3]; // bold, italic, underline
    TColorButton *m_fontColor;
    TColorButton *m_fill;
    QCheckBox *m_frame[4];
    QDoubleSpinBox *m_frameWidth;
    TColorButton *m_frameColor;
    QComboBox *m_frameStyle;
    QComboBox *m_halign;
    QComboBox *m_valign;
    QCheckBox *m_wordWrap;
    QComboBox *m_formatKind;
    QLineEdit *m_formatStr;
    QComboBox *m_stretch;
    QComboBox *m_shape;
    QComboBox *m_barType;
    QCheckBox *m_showText;
    QCheckBox *m_checksum;
    QComboBox *m_dataSet;
    QSpinBox *m_rowCount;
    QSpinBox *m_bandColumns;
    QLineEdit *m_condition;
    QComboBox *m_paper;
    QComboBox *m_orientation;
    QDoubleSpinBox *m_paperWidth;
    QDoubleSpinBox *m_paperHeight;
    QDoubleSpinBox *m_margin[4]; // left, right, top, bottom
    QSpinBox *m_columns;
    QDoubleSpinBox *m_columnWidth;
};
