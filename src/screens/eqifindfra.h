#pragma once
#include <QWidget>
#include <memory>

class QTabWidget;
class TEquipmentSet;
class TField;
class TEquipmentWhere;
class TMoveWhere;
class TRepairWhere;

// The entries of a drop-down list as the option lists keep it, one per line; a final line
// break adds no empty entry.
QStringList PickListItems(const QString &list);

// The finder: three pages of search criteria, "设备" for the equipment itself, "调拨" for its
// moves and "维修" for its repairs, each bound to its own criteria record. The page in front
// decides which search the host runs.
class TEqiFindFra : public QWidget {
    Q_OBJECT
public:
    enum TFindPage { EquipmentPage = 0, MovePage = 1, RepairPage = 2 };

    explicit TEqiFindFra(QWidget *parent = nullptr);
    ~TEqiFindFra() override;

    int PageIndex() const;
    void SetPageIndex(int index);
    QTabWidget *PageControl1() const { return m_pages; }

    TEquipmentWhere &EquipmentWhere() const { return *m_equipment; }
    TMoveWhere &MoveWhere() const { return *m_move; }
    TRepairWhere &RepairWhere() const { return *m_repair; }

    // Starts every criteria record afresh, so that the next search begins from empty criteria.
    void Clear();
    // Runs on the set the search of the page in front: by the equipment, by its moves or by
    // its repairs.
    void Search(TEquipmentSet &set) const;

    // The "..." button of "使用部门": choose a department in the department picker.
    void UseDeptClick();

private:
    QWidget *buildEquipmentPage();
    QWidget *buildMovePage();
    QWidget *buildRepairPage();

    std::unique_ptr<TEquipmentWhere> m_equipment;
    std::unique_ptr<TMoveWhere> m_move;
    std::unique_ptr<TRepairWhere> m_repair;
    QTabWidget *m_pages;
};
