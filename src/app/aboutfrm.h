#pragma once
#include "widgets/forms.h"

// The about box: product name, version with build label, product code, the maker's addresses,
// the installation folder and where the data lives. "用户信息" shows the company profile.
class TaboutFrm : public QDialog, public TaFrm {
    Q_OBJECT
public:
    explicit TaboutFrm(QWidget *parent = nullptr);
};
