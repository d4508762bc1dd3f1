#pragma once
#include "account.h"
#include "coderight.h"
#include "department.h"
#include "fieldcaptions.h"

#include "admin/company.h"
#include "admin/keyvalue.h"
#include "admin/operator.h"
#include "admin/options.h"
#include "data/recordset.h"

// Where error reports and feedback go, and how the maker can be reached: section [support] of
// cfg.ini (url, qq, mail), read at start-up. All empty by default; a sentence whose contact is
// empty is left out, so the program never shows a number or address nobody set.
struct TSupportSettings {
    QString Url;
    QString Qq;
    QString Mail;
};

// Everything the program knows about its connection and the operator signed in: the database,
// the operator and his data rights, and the reference data read from the database once (option
// lists, captions, departments, sub-ledger definitions, company, key values). A class given a
// database takes the session instead when it needs more of it; the free functions of the same
// names (Database(), DeptList(), ...) return the members of the program's one session, also in
// the data and admin layers, which cannot see this class: the session puts its members in their
// slots (data/sessionslot.h) when it is made.
class TSession {
public:
    TSession();
    ~TSession();
    TSession(const TSession &) = delete;
    TSession &operator=(const TSession &) = delete;

    // Reads the reference data from the database, and the rights of the operator signed in,
    // if any: at start-up, after a restore, in tests. Sets that keep their rows until closed
    // read them again on their next use. Throws when the database is not one of this program.
    void Load();

    TDatabase Db;
    TRecordSet Scratch;
    TOperator Operator;
    TOptions Options;
    TPickListSet PickLists;
    TKeyValue KeyValue;
    TCompany Company;

    TDataRights DataRights;
    TDeptSet DeptList;
    TFieldCaptions FieldCaptions;
    RAccountXs AccountDefs;
    TSupportSettings SupportSettings;
};

// The program's session, made on the first call: the program and the tests call it before
// anything reaches the database.
TSession &Session();
