/*
 * Asks for the date range of the parts-use report. Print builds the dialog, runs it modally and,
 * on OK, hands TPartUseReport's data sets for the chosen dates to TProjRep::Print under the
 * PartUse group; on cancel nothing is printed.
 */
#include "partusedlg.h"

#include "partusereport.h"

#include "data/errors.h"
#include "reports/rep.h"
#include "reports/reportgroup.h"

#include <QDateEdit>
#include <QFormLayout>

namespace {
// A date field with a calendar popup and the yyyy-MM-dd format; the object name lets its widget be
// found by name.
QDateEdit *dateEdit(QWidget *parent, const char *name, const QDate &date)
{
    auto *edit = new QDateEdit(date, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}
} // namespace

TPartUseDlg::TPartUseDlg(const QDate &from, const QDate &to, QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("PartUseDlg"));
    setWindowTitle(QStringLiteral("备件领用"));
    const QDate today = QDate::currentDate();
    // An invalid From starts on day 1 of the current month, and an invalid To starts today.
    m_from = dateEdit(Body(), "edtDate1", from.isValid() ? from : QDate(today.year(), today.month(), 1));
    m_to = dateEdit(Body(), "edtDate2", to.isValid() ? to : today);
    auto *form = new QFormLayout(Body());
    AddLabeledRow(form, QStringLiteral("从"), m_from);
    AddLabeledRow(form, QStringLiteral("至"), m_to);
}

// A start later than the end is refused by throwing EInformation; equal dates pass as a one-day
// range.
bool TPartUseDlg::CanClose()
{
    if (m_from->date() > m_to->date())
        throw EInformation(QStringLiteral("开始日期不能晚于结束日期."));
    return true;
}

void TPartUseDlg::Print(const QDate &from, const QDate &to, QWidget *parent)
{
    TPartUseDlg dlg(from, to, parent);
    if (dlg.exec() != QDialog::Accepted)
        return;
    TProjRep::Print(TPartUseReport::DataSets(dlg.Date1()->date(), dlg.Date2()->date()), ReportGroup::PartUse, parent);
}
