/*
 * Defines a record set with an Id and a Title field, and opens the titles of one group sorted by
 * title, returning the row count.
 */
#include "repset.h"

TRepSet::TRepSet(TDatabase &db) : TRecordSet(db)
{
    IdField = AddField(TFieldKind::Integer, QStringLiteral("Id"), QStringLiteral("Id"));
    TitleField = AddField(TFieldKind::WideString, QStringLiteral("Title"), QStringLiteral("标题"));
}

int TRepSet::OpenGroup(int groupId)
{
    Open(QStringLiteral("select Id,Title from report where GrpId=:GroupId order by Title"), {DBParam(QStringLiteral("GroupId"), groupId)});
    return Query().RecordCount();
}
