#pragma once
#include "templateeditor.h"
#include "widgets/forms.h"

#include <QDialog>
#include <QGraphicsView>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QGraphicsScene;
class QLabel;
class QPlainTextEdit;
class QTabBar;
class QTreeWidget;
class QUndoStack;
class TDesignItem;
class TPropertyPanel;
class TRep;
class TReportData;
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

// The report designer (modal): the pages with their bands and objects, one page at a time, a
// property panel, the field list of the data sets and variables, undo and redo, and saving to
// the catalogue entry or to a file. There is no command for a new report.
class TDesignerFrm : public QDialog, public TaFrm {
    Q_OBJECT
public:
    TDesignerFrm(TRep &rep, QWidget *parent = nullptr);
    ~TDesignerFrm() override;

    TDesignView *View() const { return m_view; }
    QUndoStack *UndoStack() const { return m_undo; }
    QTreeWidget *FieldList() const { return m_fields; }
    // One tab per page of the template; the page shown is the one edited.
    QTabBar *PageTabs() const { return m_pages; }
    int PageIndex() const { return m_editor->PageIndex(); }
    void ShowPage(int index);
    // The template node of the single selected item; null for none or several.
    TReportNode *Selected() const;
    // Selects the band or object by name.
    bool Select(const QString &name);
    // Selects every band or object named, on the page shown.
    void SelectAll(const QStringList &names);
    QList<TDesignItem *> SelectedItems() const;

    // Commands (all changes are undoable steps).
    void AddBand(const QString &tag);
    void AddObject(const QString &tag);
    void DeleteSelected();
    void AddPage();
    void DeletePage();
    // The clipboard holds copies of the selected bands and objects; pasted ones get new names.
    void Copy();
    void Cut();
    void Paste();
    // Asks for an image file and embeds it: in the selected picture, or as a new picture object
    // in the selected band.
    void InsertPicture();
    void InsertPictureFile(const QString &path);
    // Lines the selected objects up on one edge or centre line of the box around them all.
    using Edge = TTemplateEditor::Edge;
    void Align(Edge edge);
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
    // The template came from this file (opened from the file manager): saving writes there
    // instead of the catalogue.
    void SetFile(const QString &path);
    // A template file (opened from the file manager) in the designer over these data sets;
    // saving writes the file. Needs right 10003.
    static void DesignFile(const std::vector<std::shared_ptr<TReportData>> &dataSets, const QString &path, QWidget *parent = nullptr);
    // The file dialog for a template file; empty when cancelled.
    static QString AskFile(QWidget *parent, bool save);

    // The property panel.
    TPropertyPanel *Properties() const { return m_props; }
    QPlainTextEdit *TextEdit() const;
    QCheckBox *BoldCheck() const;

    // Every way out asks first when the template was changed since it was last saved.
    void reject() override;

private:
    void selectNodes(const QList<TReportNode *> &nodes);
    // False when the user keeps the designer open (cancelled, or the save failed).
    bool confirmLeave();
    void rebuild();
    void showProperties();
    void fillFieldList();
    TReportNode *page() const;
    // Where new objects go (see TTemplateEditor::ObjectTarget); null, and the user told, when
    // nothing is selected.
    TReportNode *objectTarget() const;
    // The selected nodes without those inside another selected one.
    QList<TReportNode *> selectedTops() const;
    void geometryChanged(TDesignItem *item);

    TRep &m_rep;
    QString m_file;
    TTemplateEditor *m_editor;
    QUndoStack *m_undo;
    QGraphicsScene *m_scene;
    TDesignView *m_view;
    QTreeWidget *m_fields;
    QTabBar *m_pages;
    TPropertyPanel *m_props;
    QLabel *m_status;
    // the band or object the property panel shows; empty for the page
    TTemplateEditor::TNodePath m_selectedPath;
};
