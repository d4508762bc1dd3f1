#pragma once
#include "widgets/forms.h"
#include "ledger/equipmentrec.h"

#include <QDialog>
#include <functional>
#include <memory>

class QPushButton;
class QStackedWidget;
class TEqiFindFra;
class TEquipmentCustomSet;
class TzwGridcx;

// Receives the chosen equipment; its answer is the picker's result (CloseWithResult).
using TEqiPickEvent = std::function<int(const REquipment &eqi)>;

// The equipment picker in two steps: the finder's criteria ("查找设备"), then the list of the
// equipment found ("选择设备"), whose chosen row goes to the pick handler. Only the criteria of
// the "设备" page count.
class TEqiPickFrm : public QDialog, public TaFrm {
    Q_OBJECT
public:
    explicit TEqiPickFrm(QWidget *parent = nullptr);
    ~TEqiPickFrm() override;

    // Shows the picker and hands the chosen equipment to OnPick; true when it closed with OK.
    static bool Execute(TEqiPickEvent onPick, QWidget *parent = nullptr);

    void SetOnPick(TEqiPickEvent onPick) { m_onPick = std::move(onPick); }
    TEqiFindFra *Finder() const { return m_finder; }
    TzwGridcx *Grid() const { return m_grid; }
    TEquipmentCustomSet &ResultSet() const { return *m_set; }
    QWidget *PanelFind1() const { return m_panelFind; }
    QWidget *PanelList1() const { return m_panelList; }

    // "下一步>>": search with the equipment criteria and show the list.
    void Button1Click();
    // "<<上一步": back to the criteria.
    void Button5Click();
    // "确定" (also a double-click on the list): hand the current row to the handler; an empty
    // list hands a blank record with Id 0.
    void Button3Click();

private:
    std::unique_ptr<TEquipmentCustomSet> m_set;
    QStackedWidget *m_panels;
    QWidget *m_panelFind;
    QWidget *m_panelList;
    TEqiFindFra *m_finder;
    TzwGridcx *m_grid;
    QPushButton *m_next = nullptr;
    QPushButton *m_ok = nullptr;
    TEqiPickEvent m_onPick;
};
