#include "session.h"

#include "admin/optionlist.h"
#include "data/errors.h"
#include "data/sessionslot.h"

#include <QSqlQuery>

namespace {

template <typename T>
void fill(T *object)
{
    TSessionSlot<T>::Fill(object);
}

} // namespace

TSession::TSession() : Scratch(Db), Options(Db), PickLists(Options), KeyValue(Db), DeptList(Db)
{
    fill(&Db);
    fill(&Scratch);
    fill(&Operator);
    fill(&Options);
    fill(&PickLists);
    fill(&KeyValue);
    fill(&Company);
}

TSession::~TSession()
{
    fill<TDatabase>(nullptr);
    fill<TRecordSet>(nullptr);
    fill<TOperator>(nullptr);
    fill<TOptions>(nullptr);
    fill<TPickListSet>(nullptr);
    fill<TKeyValue>(nullptr);
    fill<TCompany>(nullptr);
}

void TSession::Load()
{
    Company.Load();
    Options.Load();
    const int rows = Options.DataSet().RecordCount();
    if (rows < OptionList::Count)
        throw Exception(QStringLiteral("选项表(options)只有 %1 行,应有 %2 行.这个数据库不完整.").arg(rows).arg(OptionList::Count));
    FieldCaptions.Load([this](int position) { return Options.GetList(position); });
    DeptList.Load();
    LoadAccountDefs(Db);
    // read through, so that damage to the operators' table is found while the connection
    // dialog can still be offered
    auto operators = Db.OpenQuery(QStringLiteral("select * from operator"), {});
    while (operators->next()) {
    }
    Scratch.DataSet().Close();
    const QString login = Operator.LoginId();
    if (login.isEmpty())
        return;
    // an operator missing from the database (after a restore) is left signed out
    Operator.Load(login);
    if (!Operator.LoginId().isEmpty())
        TCodeRightSet::LoadCodeRights(login, Db);
}

TSession &Session()
{
    // never destroyed: Qt's registry of connections may be gone by the time static objects are
    // torn down, and the close steps of the program disconnect explicitly
    static TSession *session = new TSession;
    return *session;
}
