#pragma once
#include <QHash>
#include <QString>
#include <functional>

// The display labels of the equipment columns (and of the few other columns whose captions the
// customer may choose), one process-wide table read by every set when it is created. The six
// classifications and the eighteen spare columns take their captions from the option lists.
class TFieldCaptions {
public:
    TFieldCaptions();

    // Caption of a column name (case-insensitive); the name itself when it has none.
    QString Caption(const QString &name) const;
    QString operator[](const QString &name) const { return Caption(name); }
    void SetCaption(const QString &name, const QString &caption);

    // Option-list positions that hold a caption, and the column each one names.
    static bool IsCaptionPosition(int position);
    static QString NameAtPosition(int position);
    static QList<int> CaptionPositions();
    QString AtPosition(int position) const { return Caption(NameAtPosition(position)); }
    void SetAtPosition(int position, const QString &caption);

    // Replaces every customisable caption by the option text at its position.
    void Load(const std::function<QString(int position)> &optionList);

private:
    void setDefaults();
    QHash<QString, QString> m_captions; // keyed by the lower-case column name
};

TFieldCaptions &FieldCaptions();

// Reads the customisable captions from the loaded option lists; runs once at start-up, before
// any equipment, move, repair or sub-ledger set is created.
void LoadFieldCaptions();
