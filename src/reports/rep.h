#pragma once
#include "data/errors.h"
#include "reportdata.h"
#include "reportfile.h"
#include "reportnode.h"

#include <QStringList>
#include <memory>
#include <vector>

class QAbstractItemModel;
class QWidget;
class TDataSet;
class TPreparedReport;
struct TPageSetup;

// The data sets a print command hands over, in the order they become d0, d1, ...
using TReportDataSets = std::vector<std::shared_ptr<TReportData>>;
// The program's data set (read where it stands, never moved) or a table model.
std::shared_ptr<TReportData> ReportData(const TDataSet &dataSet);
std::shared_ptr<TReportData> ReportData(const QAbstractItemModel *model);

// A stored template that cannot be read; its catalogue entry is still there to be mended.
class EUnreadableReport : public Exception {
public:
    EUnreadableReport(int id, const QString &reason) : Exception(reason), m_id(id) {}
    int Id() const { return m_id; }

private:
    int m_id;
};

// One report object: the template loaded from the catalogue, the data sets of the print
// command, the report variables, and the preview and designer that work on it.
class TRep {
public:
    TRep();
    virtual ~TRep();
    TRep(const TRep &) = delete;
    TRep &operator=(const TRep &) = delete;

    // "Name=Value" lines.
    const QStringList &Variables() const { return m_variables; }
    // An empty name is ignored; an empty value is kept as one blank so the variable stays
    // defined.
    void SetVariable(const QString &name, const QString &value);
    void AddDataSet(const QString &name, std::shared_ptr<TReportData> data);
    // d0, d1, ... in the order given.
    void AddDataSets(const TReportDataSets &dataSets);
    const std::vector<std::pair<QString, std::shared_ptr<TReportData>>> &DataSets() const { return m_dataSets; }

    // The template in work and the catalogue entry it belongs to (0: none).
    TReportNode &Report() { return *m_report; }
    const TReportNode &Report() const { return *m_report; }
    int Tag() const { return m_tag; }
    void SetTag(int id) { m_tag = id; }
    // What messages call the template: its title in the catalogue, or the file it came from.
    const QString &Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }
    // The failure with the template's title in front, for the user to know which one failed.
    Exception Named(const Exception &e) const;
    // An empty report: one A4 page without bands.
    void ClearReport();
    // Replaces the template and the form it is saved in; throws with a message (and keeps the
    // one there) when the bytes are not a template.
    void LoadFromBytes(const QByteArray &bytes);
    // Replaces the template only; it is saved in the form of the one it replaces.
    void SetReport(std::unique_ptr<TReportNode> report) { m_report = std::move(report); }
    const TReportForm &Form() const { return m_form; }

    // The catalogue entry's template, or an empty report when it has none; the tag becomes Id.
    // A template that cannot be read throws EUnreadableReport.
    void LoadFromDatabase(int id);
    // Stores the template under the tag's entry, in the form it came in: an update, or an
    // insert when the entry is gone. A template too large to open again is refused.
    void SaveToDatabase();
    // The entry's template as stored, unread; empty when it has none.
    static QByteArray StoredBytes(int id);
    static int AddReport(const QString &title, int groupId);
    static void DeleteReport(int id);
    static void RenameReport(int id, const QString &title);

    // The value the report asks for by name: the variable's text, or nothing.
    QVariant Value(const QString &name) const;
    // Lays the template out over the data sets; progress may cancel it (then null). A template
    // that would pass the engine's limits throws with its title and the limit.
    std::unique_ptr<TPreparedReport> Prepare(const std::function<bool(int done, int total)> &progress = {}) const;
    // The same on every page with this paper, orientation and margins; the template keeps its own.
    std::unique_ptr<TPreparedReport> Prepare(const TPageSetup &setup, const std::function<bool(int done, int total)> &progress = {}) const;

    // Loads the entry and shows its preview; printing and the exports are there.
    virtual void Preview(int id, QWidget *parent = nullptr);
    // Loads the entry and opens the designer modally.
    virtual void Design(int id, QWidget *parent = nullptr);

private:
    // Reads the template from its bytes, keeping the form it came in.
    void load(const QByteArray &bytes);
    std::unique_ptr<TPreparedReport> prepare(const TReportNode &report, const std::function<bool(int, int)> &progress) const;

    QStringList m_variables;
    std::vector<std::pair<QString, std::shared_ptr<TReportData>>> m_dataSets;
    std::unique_ptr<TReportNode> m_report;
    TReportForm m_form;
    int m_tag = 0;
    QString m_title;
};

// The report object of this program: the six report variables from the company profile and
// the signed-in operator, and the commands that print.
class TProjRep : public TRep {
public:
    TProjRep();

    // The print window for a report group ("打印"); needs right 10002, designing right 10003.
    static void Print(const TReportDataSets &dataSets, int groupId, QWidget *parent = nullptr);
    // The preview of one template without the print window; needs right 10002.
    static void PreviewReport(const TReportDataSets &dataSets, int id, QWidget *parent = nullptr);
    // One equipment through the print window of group 114: d0 the equipment, d1 its
    // classifications and spare fields under the customer's captions.
    static void PrintRec(int equipmentId, QWidget *parent = nullptr);
};
