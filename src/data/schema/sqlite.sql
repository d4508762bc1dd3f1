-- Tavlo设备管理系统: tables of a new ledger database
-- on the embedded engine (SQLite).
--
-- The program creates a new database file from this script. It runs the
-- statements one at a time: each statement ends with a semicolon at the end
-- of a line, no semicolon appears anywhere else, and lines that start with
-- two dashes are skipped. The starting rows, the same on every engine, follow
-- from the program (startingrows.cpp).
--
-- Column types use the names of the desktop database engine where SQLite
-- gives them the right meaning: int, varchar(n), float, datetime, smallint,
-- yesno (Boolean, stored as 0 or 1). Long text is declared text, not memo:
-- SQLite would give a memo column numeric affinity and turn a list such as
-- 0123 into the number 123. Binary data is declared blob for the same reason.
-- Keys that the program allocates itself (largest plus one) are integer
-- primary keys, which SQLite keeps as the row key of the table. Keys that the
-- database assigns on insert are autoincrement columns, so a number is never
-- handed out twice.
-- Sub-ledger data tables (accountable1, accountable2 ...) are not created
-- here: the program creates them when a sub-ledger is defined.

-- Operators. Password holds a password hash (up to 128 characters) or an
-- empty or older plain password that sign-in replaces by its hash. Rights is
-- the text of the granted right numbers, each written ,N,
create table operator(
  LoginId varchar(50) not null primary key,
  [Password] varchar(255),
  Name varchar(50),
  Contact varchar(100),
  [Note] varchar(255),
  Rights text
);

-- Company profile: one row with Id 0, written by the program at the first
-- save of the company dialog.
create table Company(
  Id integer not null primary key,
  CompanyName varchar(100),
  Manager varchar(50),
  Tel varchar(50),
  Fax varchar(50),
  Address varchar(200),
  Zip varchar(20),
  Profile text,
  UseCount int default 0,
  Updated yesno default 0
);

-- Option lists and field captions, addressed by position: the keys must run
-- 0, 1, 2 ... without gaps. List holds the pick list (one entry per line) or
-- the caption. Label only names the row for whoever reads the table.
create table options(
  [Key] integer not null primary key,
  [Label] varchar(50),
  List text
);

-- Key-value store. [Value] holds text: the Boolean flags as 1 or 0, key 3 the
-- last field selection of the export. The typed columns serve the typed
-- accessors.
create table keyvalue(
  KeyId integer not null primary key,
  [Value] text,
  Vint int,
  Vstr text,
  Vfloat float,
  Vbool yesno
);

-- Equipment ledger.
create table equipments(
  Id integer not null primary key,
  Code varchar(30),
  EqiName varchar(50),
  PartNo varchar(50),
  MainCode varchar(50),
  Manufactory varchar(50),
  ClassA varchar(30),
  ClassB varchar(30),
  ClassC varchar(30),
  ClassD varchar(30),
  ClassE varchar(30),
  ClassF varchar(30),
  DurableYears int,
  Weight float,
  Power float,
  Jcoefficient float,
  Dcoefficient float,
  Rcoefficient float,
  BuyDate datetime,
  ChkAcpt varchar(20),
  Status varchar(20),
  UseDeptId varchar(50),
  FixPlace varchar(50),
  FactoryDate datetime,
  FactoryCode varchar(50),
  UseDate datetime,
  FundSource varchar(50),
  Functionary varchar(20),
  OriginalValue float,
  Remark text,
  FinanceType varchar(20),
  DepreciationYears varchar(20),
  Str1 varchar(50),
  Str2 varchar(50),
  Str3 varchar(50),
  Str4 varchar(50),
  Str5 varchar(50),
  Str6 varchar(50),
  Float1 float,
  Float2 float,
  Float3 float,
  [Float4] float,
  Float5 float,
  Float6 float,
  Float7 float,
  [Float8] float,
  Float9 float,
  Date1 datetime,
  Date2 datetime,
  Date3 datetime,
  AddTime datetime
);

-- Departments: two digits of Code per tree level.
create table department(
  Code varchar(50) not null primary key,
  Name varchar(50),
  [Note] varchar(50)
);

-- Per-operator code prefix, department condition and column visibility.
-- Rows are maintained by hand, so the flags default to what an operator
-- without a row gets.
create table coderight(
  LoginId varchar(50) not null primary key,
  IsFree yesno default 0,
  Prefix varchar(50),
  Postfix varchar(50),
  BeginInt int,
  EndInt int,
  Digit int,
  DeptSql varchar(150),
  ValueVisible yesno default 0,
  PartnoVisible yesno default 1,
  FactoryVisible yesno default 1,
  DayEdit yesno default 0,
  Notes varchar(200)
);

-- Moves of equipment between departments, places and operating persons.
-- FormerDept and CurrentDept hold department full names, which are as wide
-- as the full name of a deep department can grow.
create table move(
  Id integer not null primary key,
  EqiId int,
  MoveDate datetime,
  MoveReason varchar(50),
  FormerDept varchar(250),
  CurrentDept varchar(250),
  FormerPlace varchar(50),
  CurrentPlace varchar(50),
  FormerOpman varchar(20),
  CurrentOpman varchar(20),
  Sanctionman varchar(20),
  Remark varchar(250),
  FormerStr1 varchar(50),
  CurrentStr1 varchar(50)
);

create index move_EqiId on move(EqiId);

-- Repairs of equipment.
create table repair(
  Id integer not null primary key,
  EqiId int,
  SendDate datetime,
  Trouble text,
  RepairDate datetime,
  RepairClass varchar(20),
  RepairFactory varchar(50),
  RepairDetails text,
  RepairCost float,
  Handman varchar(20),
  Sanctionman varchar(20),
  Remark varchar(250)
);

create index repair_EqiId on repair(EqiId);

-- Sub-ledger definitions and their fields. The data column of a field is
-- named f followed by the field's Id.
create table accounts(
  Id integer not null primary key,
  AcountName varchar(50),
  AcountNotes text
);

create table accountfields(
  Id integer not null primary key,
  AcountId int,
  FldType int,
  FldLabel varchar(50),
  FldIndex int,
  FldNote text
);

-- Grid column layouts: F02 is the layout key of a list, F06 its layout text.
-- A key may have more than one row, so F02 is not unique.
create table syscols(
  F02 int,
  F06 text
);

-- Report templates, grouped by what they print.
create table report(
  Id integer not null primary key,
  GrpId int,
  Title varchar(100),
  Fr3File blob
);

-- Backup plan: one row, never inserted by the program.
create table [backup](
  TypeId smallint,
  BackDir varchar(255)
);

-- Document library. The database numbers the documents.
create table doc(
  Id integer primary key autoincrement,
  Title varchar(100),
  Source varchar(500),
  [Note] varchar(255),
  DocData blob
);

-- Tools menu links. The database numbers the links.
create table link(
  Id integer primary key autoincrement,
  GroupId int default 0,
  Title varchar(100),
  lpFile varchar(500),
  lpParameters varchar(1000),
  [Note] varchar(255)
);

-- Attachments, acceptance checks, accessories and spare parts. The program
-- only empties these tables (with the equipment they belong to, or when the
-- ledger is cleared).
create table eqifile(
  Id integer not null primary key,
  EqiId int,
  Title varchar(100),
  Source varchar(500),
  FileData blob,
  [Note] varchar(255),
  AddTime datetime
);

create table eqimages(
  Id integer not null primary key,
  EqiId int,
  Title varchar(100),
  ImageData blob,
  [Note] varchar(255),
  AddTime datetime
);

create table accessories(
  Id integer not null primary key,
  EqiId int,
  AccName varchar(50),
  PartNo varchar(50),
  AccClass varchar(30),
  Quantity float,
  Unit varchar(20),
  Str1 varchar(50),
  Str2 varchar(50),
  Str3 varchar(50),
  Float1 float,
  Float2 float,
  Float3 float,
  Remark varchar(250)
);

create table checkup(
  Id integer not null primary key,
  EqiId int,
  CheckDate datetime,
  ChkAcpt varchar(20),
  Checkman varchar(20),
  Sanctionman varchar(20),
  Remark varchar(250)
);

create table parts(
  Id integer not null primary key,
  Code varchar(30),
  PartName varchar(50),
  PartNo varchar(50),
  PartClass varchar(30),
  Status varchar(20),
  Quantity float,
  Unit varchar(20),
  Str1 varchar(50),
  Str2 varchar(50),
  Str3 varchar(50),
  Str4 varchar(50),
  Float1 float,
  Float2 float,
  Float3 float,
  [Float4] float,
  Float5 float,
  Remark varchar(250)
);

create table partfixs(
  Id integer not null primary key,
  PartId int,
  FixDate datetime,
  Quantity float,
  Handman varchar(20),
  Remark varchar(250)
);

create table partrepairs(
  Id integer not null primary key,
  PartId int,
  SendDate datetime,
  RepairDate datetime,
  RepairFactory varchar(50),
  RepairCost float,
  Remark varchar(250)
);
