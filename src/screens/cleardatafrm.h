#pragma once
#include "widgets/forms.h"
#include "ledger/cleardata.h"

class QRadioButton;

// The dialog that empties the ledger for a fresh start and then restarts the program.
class TClearDataFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TClearDataFrm(QWidget *parent = nullptr);

    // Shows the dialog; after a clearing the program restarts: the main window closes, which
    // ends the program after its usual closing steps, and our own executable starts again
    // with the same arguments.
    static void Execute(QWidget *parent);

    QRadioButton *BusinessRadio1() const { return m_business; }
    QRadioButton *AllRadio1() const { return m_all; }
    bool Cleared() const { return m_cleared; }

Q_SIGNALS:
    // A clearing has finished: the program must start again.
    void RestartNeeded();

protected:
    bool CanClose() override;

private:
    QRadioButton *m_business;
    QRadioButton *m_all;
    bool m_cleared = false;
};
