#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariant>
#include <array>

// One accessory of an equipment (table accessories); the three text and three number fields
// carry the captions chosen in the options window.
struct RAccessory {
    int Id = 0; // 0 for one not stored yet
    int EqiId = 0;
    QString AccName;
    QString PartNo;
    QString AccClass;
    QVariant Quantity;
    QString Unit;
    std::array<QString, 3> Str;
    std::array<QVariant, 3> Float;
    QString Remark;
};

// One acceptance check of an equipment (table checkup).
struct RCheckup {
    int Id = 0;
    int EqiId = 0;
    QVariant CheckDate;
    QString ChkAcpt; // the result, from the list "验收状态"
    QString Checkman;
    QString Sanctionman;
    QString Remark;
};

// One picture of an equipment (table eqimages) without its bytes, which are read only when
// the picture is shown large or saved.
struct RPicture {
    int Id = 0;
    int EqiId = 0;
    QString Title;
    QString Note;
    bool IsCover = false;
};

// One document of an equipment (table eqifile) without its bytes; EqiId is the equipment it
// was added to, which further equipment may share.
struct REqiFile {
    int Id = 0;
    int EqiId = 0;
    QString Title;
    QString Source;
    QString Note;
    QVariant AddTime;
};

// A picture to be stored: the image file's bytes as they are, and what to call it.
struct RNewPicture {
    int EqiId = 0;
    QString Title;
    QByteArray Image;
    // the image decoded within the small copy's size, when reading it did that already
    QImage Small;
};
