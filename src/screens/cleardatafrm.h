#pragma once
#include "widgets/forms.h"
#include "ledger/cleardata.h"

#include <functional>

class QRadioButton;

// The dialog that empties the ledger for a fresh start and then restarts the program.
class TClearDataFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TClearDataFrm(QWidget *parent = nullptr);

    // Shows the dialog; after a clearing the program restarts.
    static void Execute(QWidget *parent);
    // What the restart does: close the main window, which ends the program after its usual
    // closing steps, and start our own executable again with the same arguments. Tests put
    // their own step here.
    static std::function<void()> &RestartHook();

    QRadioButton *BusinessRadio1() const { return m_business; }
    QRadioButton *AllRadio1() const { return m_all; }
    bool Cleared() const { return m_cleared; }

protected:
    bool CanClose() override;

private:
    QRadioButton *m_business;
    QRadioButton *m_all;
    bool m_cleared = false;
};
