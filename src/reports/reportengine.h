#pragma once
#include "preparedreport.h"
#include "reportexpr.h"
#include "reportlayout.h"

#include <QDateTime>
#include <QHash>
#include <functional>
#include <memory>

class TReportData;
class TReportNode;

// Lays a template out into pages: report title, page header and footer, data bands over the
// rows of their data sets with headers, footers, groups and details, label sheets in columns,
// memos that stretch with their text, and totals (SUM, COUNT, AVG, MIN, MAX) over a band.
class TReportEngine : private TExprEnv {
public:
    explicit TReportEngine(const TReportNode &root);
    ~TReportEngine() override;

    // Data sets by the names the template uses (d0, d1, ...); not owned.
    void AddData(const QString &name, const TReportData *data);
    // The value of any name the engine does not know itself (the report variables); an
    // invalid answer prints as empty.
    std::function<QVariant(const QString &name)> ValueCallback;
    // What [Date] and [Time] show.
    QDateTime Now = QDateTime::currentDateTime();
    // Told every few hundred rows how far the preparation is; returning false cancels it.
    std::function<bool(int done, int total)> Progress;

    // No report of ours comes near these; a template that would pass one (a row count of
    // millions, bands that fill every page by themselves) is stopped with a message.
    static constexpr int MaxPages = 10000;
    static constexpr int MaxRows = 1000000;
    static constexpr int MaxItems = 2000000;
    // Pictures as decoded for printing (at print resolution for their objects' sizes), all of
    // the report's together: some 400 MB in memory.
    static constexpr qint64 MaxPicturePixels = 100'000'000;
    // A memo's text: far more than a page shows, and laid out in no time.
    static constexpr int MaxMemoChars = 100000;

    // The laid-out pages; null when Progress cancelled the preparation. Throws Exception when
    // the report would pass a limit or an object's expression or format is too large.
    std::unique_ptr<TPreparedReport> Prepare();

private:
    struct Aggregate {
        TExprNode *node = nullptr;
        const TBandDef *target = nullptr;
        double sum = 0;
        int count = 0;
        QVariant min, max;
    };

    QVariant FieldValue(TExprNode &node) override;
    QVariant NameValue(const QString &name) override;
    QVariant AggregateValue(TExprNode &node) override;

    void registerAggregates(TPageDef &page, TBandDef *owner, std::vector<TViewDef> &views);
    const TBandDef *defaultTarget(const TPageDef &page, const TBandDef *owner) const;
    void resetAggregates(const TBandDef *owner);
    void accumulate(const TBandDef *band);

    void runPage(TPageDef &page);
    bool runDataBand(TBandDef &band);
    void startPage();
    void finishPage();
    void newPage();
    void printBand(TBandDef &band);
    void printColumnRow(TBandDef &band);
    void flushColumns();
    double evaluate(TBandDef &band);
    void place(const std::vector<TViewDef> &views, double x, double y, double bandHeight);
    // A picture bound to a field: a look of its own with the row's image, kept with the
    // prepared report; null when the row has no image.
    const TViewStyle *boundPicture(const TViewDef &view);
    void addPicturePixels(const QSize &size);
    // A memo's or barcode's text, within MaxMemoChars.
    QString textOf(const TViewDef &view);
    QString composedText(const TViewDef &view);
    double contentLeft() const;
    const TReportData *dataNamed(const QString &name) const;
    int currentRow(const TReportData *data) const { return m_current.value(data, 0); }

    std::unique_ptr<TReportLayout> m_layout;
    QHash<QString, const TReportData *> m_data;
    QHash<const TReportData *, int> m_current;
    std::vector<Aggregate> m_aggregates;
    QHash<const TBandDef *, std::vector<int>> m_aggByOwner;
    QHash<const TBandDef *, std::vector<int>> m_aggByTarget;

    std::unique_ptr<TPreparedReport> m_out;
    TPageDef *m_pageDef = nullptr;
    TPreparedPage *m_page = nullptr;
    std::vector<std::pair<int, int>> m_totalPagesItems;
    std::vector<TBandDef *> m_reprint;
    std::vector<QString> m_texts;
    std::vector<double> m_heights;
    double m_y = 0;
    double m_bottom = 0;
    bool m_fresh = true;
    // the page's own bands are being printed: they never break the page
    bool m_starting = false;
    bool m_firstOfPage = true;
    // the report title went on this page: it counts as content, though the page is fresh
    bool m_titleOnPage = false;
    int m_pageNo = 0;
    int m_line = 0;
    int m_column = 0;
    double m_columnTop = 0;
    // a data band printed across in columns: the column of the next row and the row's height
    int m_bandColumn = 0;
    double m_bandRowHeight = 0;
    // data rows and printed objects so far, against MaxRows and MaxItems
    int m_rows = 0;
    int m_items = 0;
    // the pixels of the pictures decoded, against MaxPicturePixels
    qint64 m_picturePixels = 0;
    int m_done = 0;
    int m_total = 0;
    bool m_cancelled = false;
};
