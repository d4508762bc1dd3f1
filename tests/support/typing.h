#pragma once
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

// Types the text key by key into a field (a combo box's edit line for a combo box), as an
// input method delivers characters without a key code.
inline void TypeText(QWidget *field, const QString &text)
{
    if (auto *combo = qobject_cast<QComboBox *>(field))
        field = combo->lineEdit();
    field->setFocus();
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}
