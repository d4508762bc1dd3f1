#pragma once
#include "widgets/forms.h"

#include <QDialog>
#include <QGraphicsView>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QGraphicsScene;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTreeWidget;
class QUndoStack;
class TDesignItem;
class TRep;
class TReportNode;

// The page of the designer: takes fields dropped from the field list and moves the selection
// with the arrow keys (Shift: resizes it).
class TDesignView : public QGraphicsView {
public:
    using QGraphicsView::QGraphicsView;
    std::function<void(const QPointF &scenePos, const QString &text)> OnDrop;
    std::function<void(int dx, int dy, bool resize)> OnNudge;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// The report designer (modal): the page with its bands and objects, a property panel, the
// field list of the data sets and variables, undo and redo, and saving to the catalogue entry
// or to a file. There is no command for a new report.
class TDesignerFrm : public QDialog, public TaFrm {
    Q_OBJECT
public:
    TDesignerFrm(TRep &rep, QWidget *parent = nullptr);
    ~TDesignerFrm() override;

    TDesignView *View() const { return m_view; }
    QUndoStack *UndoStack() const { return m_undo; }
    QTreeWidget *FieldList() const { return m_fields; }
    // The template node of the single selected item; null for none or several.
    TReportNode *Selected() const;
    // Selects the band or object by name.
    bool Select(const QString &name);
    QList<TDesignItem *> SelectedItems() const;

    // Commands (all changes are undoable steps).
    void AddBand(const QString &tag);
    void AddObject(const QString &tag);
    void DeleteSelected();
    void AlignLeft();
    void AlignTop();
    void Nudge(int dx, int dy, bool resize);
    void InsertField(const QString &text, const QPointF &scenePos = QPointF(-1, -1));
    // The property panel's values written to the selected object.
    void ApplyProperties();
    void Save();
    // Save under a new name: a copy of the template in a file.
    void SaveAsClick();
    // Replaces the template with a file's; the catalogue entry stays the one opened.
    void OpenClick();
    void PreviewClick();
    void SaveToFile(const QString &path);
    void LoadFromFile(const QString &path);

    // The property panel.
    QPlainTextEdit *TextEdit() const { return m_text; }
    QLineEdit *FontNameEdit() const { return m_fontName; }
    QSpinBox *FontSizeEdit() const { return m_fontSize; }
    QCheckBox *BoldCheck() const { return m_bold; }
    QComboBox *HAlignCombo() const { return m_halign; }
    QComboBox *DataSetCombo() const { return m_dataSet; }
    QLineEdit *ConditionEdit() const { return m_condition; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // One undoable step: edit changes the template, which is then shown again.
    void change(const QString &what, const std::function<void(TReportNode &root)> &edit);
    void restore(const QByteArray &bytes);
    void rebuild();
    void showProperties();
    void fillFieldList();
    TReportNode *page() const;
    QString newName(const QString &base) const;
    void geometryChanged(TDesignItem *item);
    // Moves the selected objects' edge (Left or Top) to the smallest one among them.
    void alignSelected(const QString &edge, const QString &what);
    QString askFile(bool save);

    friend class TSnapshotCommand;
    TRep &m_rep;
    QUndoStack *m_undo;
    QGraphicsScene *m_scene;
    TDesignView *m_view;
    QTreeWidget *m_fields;
    QLabel *m_name;
    QPlainTextEdit *m_text;
    QLineEdit *m_fontName;
    QSpinBox *m_fontSize;
    QCheckBox *m_bold;
    QCheckBox *m_frame[4];
    QComboBox *m_halign;
    QComboBox *m_formatKind;
    QLineEdit *m_formatStr;
    QComboBox *m_stretch;
    QComboBox *m_dataSet;
    QLineEdit *m_condition;
    QLabel *m_status;
    QString m_selectedName;
};
