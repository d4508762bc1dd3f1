/*
 * Hides every tab except the chosen page, enables the prior button after the first page, and gives
 * the next button the finishing caption on the last page.
 */
#include "wizardpages.h"

#include <QPushButton>
#include <QTabWidget>

void ShowWizardPage(QTabWidget *pages, QPushButton *prior, QPushButton *next, int page, const QString &lastCaption)
{
    for (int i = 0; i < pages->count(); ++i)
        pages->setTabVisible(i, i == page);
    pages->setCurrentIndex(page);
    prior->setEnabled(page > 0);
    next->setText(page == pages->count() - 1 ? lastCaption : QStringLiteral("下一步(&N)"));
}
