#pragma once
#include <QString>

class QPushButton;
class QTabWidget;

// A wizard shows one page at a time: only the current page's tab, "上一步" from the second
// page on, and on the last page the forward button says what finishes the wizard.
void ShowWizardPage(QTabWidget *pages, QPushButton *prior, QPushButton *next, int page, const QString &lastCaption);
