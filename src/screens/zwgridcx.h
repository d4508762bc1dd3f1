#pragma once
#include "data/dataset.h"

#include <QPointer>
#include <QTableView>
#include <functional>
#include <vector>

class QAction;
class TDataSetModel;
class TField;
class TzwPopupMenu;

// The read-only grid of every list window. It shows the visible fields of its data set as
// columns; which of them are shown, their widths and their order form the column layout, kept per
// list in table syscols under the list's layout key (Tag). Until a layout is loaded or chosen,
// every column is hidden; loading with nothing stored applies the list's default layout.
//
// Layout text: one line per column in the grid's order, "FieldName=" + "True" or "False" + the
// width in pixels ("Code=True80"), each line ended by CR LF.
class TzwGridcx : public QTableView {
    Q_OBJECT
public:
    explicit TzwGridcx(QWidget *parent = nullptr);
    ~TzwGridcx() override;

    TDataSet *DataSet() const { return m_dataSet; }
    // Binds the grid to a data set; the columns are made when a layout is applied. The set's
    // later statements are read in slices.
    void SetDataSet(TDataSet *dataSet);
    TDataSetModel *DataSource() const { return m_model; }
    TzwPopupMenu *PopupMenuZw() const { return m_popup; }

    // The layout key of the list.
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    int SelectedCount() const;
    int RowCount() const;

    QString Layout() const;
    // Rebuilds the columns and applies Text; a malformed line ends the application silently.
    void SetLayout(const QString &text);
    // The layout a list shows while nobody has stored one: its main columns. A grid given none
    // shows every visible field, so that no list opens without columns.
    void SetDefaultLayout(const QString &text) { m_defaultLayout = text; }
    // Applies the stored layout of key Id, or the default layout when none is stored; true when
    // the key has a row.
    bool LoadLayout(int id);
    // Stores the current layout under key Id; true when exactly one row was written.
    virtual bool SaveLayout(int id);

    // The grid's columns, in their current order.
    int ViewColumnCount() const { return int(m_viewColumns.size()); }
    QString ViewColumnField(int position) const;
    QString ViewColumnCaption(int position) const;
    bool ViewColumnVisible(int position) const;
    void SetViewColumnVisible(int position, bool visible);
    int ViewColumnWidth(int position) const;
    void SetViewColumnWidth(int position, int width);
    void MoveViewColumn(int from, int to);

    // Header clicks sort the data set by the clicked column (on by default).
    bool ColumnSorting() const { return m_columnSorting; }
    void SetColumnSorting(bool on);

    // Called on a double click on a row (the list windows pass their edit command).
    void SetOnDblClick(std::function<void()> handler) { m_onDblClick = std::move(handler); }

    QAction *ActionExport2Excel() const { return m_actionExcel; }
    QAction *ActionExport2Html() const { return m_actionHtml; }
    QAction *ActionColVisible() const { return m_actionColVisible; }
    QAction *ActionTableStyleSave() const { return m_actionStyleSave; }
    QAction *ActionSort() const { return m_actionSort; }

    // The commands of the context menu and the actions.
    void SortClick();
    virtual void SaveToExcelClick();
    virtual void SaveToHtmlClick();
    virtual void SaveLayoutClick();
    virtual void PickColumnsClick();

    // Writes the visible columns to a spreadsheet file (every cell text) and opens it; a file
    // that cannot be written is reported and false returned.
    bool SaveToExcel(const QString &fileName);
    // Writes the visible columns to an HTML file and offers to open it; a file that cannot be
    // written is reported and false returned.
    bool SaveToHtml(const QString &fileName);

Q_SIGNALS:
    // The selection or the current row changed.
    void selectChanged();
    // Columns were shown or hidden.
    void columnsShown();

private:
    struct ViewColumn {
        int section;   // model column of the field
        int lastWidth; // width kept while the column is hidden
    };
    void rebuildColumns();
    void applyLayout(const QString &text);
    std::vector<int> orderedSections() const;
    int readableWidth(int section) const;
    // Shows or hides the column at position; a column shown readable is made at least
    // readableWidth wide.
    void showColumn(int position, bool visible, bool readable);
    int sectionAt(int position) const;
    ViewColumn *columnOf(int section);
    const ViewColumn *columnOf(int section) const;
    TField *fieldOf(int section) const;
    // Captions and fields of the visible columns in their order.
    std::vector<std::pair<QString, const TField *>> exportColumns() const;
    bool checkDataSet() const;
    void followCurrentRow(int row);
    void headerSortChanged(int section, Qt::SortOrder order);

    QPointer<TDataSet> m_dataSet;
    TDataSetModel *m_model = nullptr;
    TzwPopupMenu *m_popup;
    std::vector<ViewColumn> m_viewColumns;
    int m_tag = 0;
    QString m_defaultLayout;
    bool m_columnSorting = true;
    bool m_syncing = false;
    std::function<void()> m_onDblClick;
    QAction *m_actionExcel;
    QAction *m_actionHtml;
    QAction *m_actionColVisible;
    QAction *m_actionStyleSave;
    QAction *m_actionSort;
};
