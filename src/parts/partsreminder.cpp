/*
 * Builds the parts' reminder section by handing TReminderList a fresh TPartSet, a layout key and
 * its default columns.
 */
#include "partsreminder.h"
#include "partset.h"

#include "screens/reminderlist.h"

QWidget *PartsReminder::Create(QWidget *parent)
{
    // TReminderList passes the set back as its base TQuerySet, so the lambda casts it to TPartSet
    // to run SearchBelowMinimum.
    return TReminderList::Create(parent, QStringLiteral("PartsReminderView"), std::make_unique<TPartSet>(), LayoutKey,
                                 QStringLiteral("Code=True80\r\nPartName=True120\r\nPartNo=True100\r\nQuantity=True60\r\n"
                                                "MinQuantity=True70\r\nUnit=True50\r\nPlace=True100\r\n"),
                                 [](TQuerySet &set) { static_cast<TPartSet &>(set).SearchBelowMinimum(); });
}
