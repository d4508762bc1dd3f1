-- Tavlo设备管理系统: tables of a new ledger database
-- on PostgreSQL.
--
-- tavlo --init-db runs this script in an empty database. It runs the
-- statements one at a time: each statement ends with a semicolon at the end
-- of a line, no semicolon appears anywhere else, and lines that start with
-- two dashes are skipped. The starting rows, the same on every engine, follow
-- from the program (startingrows.cpp).
--
-- Every identifier is written without quotes, so PostgreSQL folds tables and
-- columns to lower case (CompanyName becomes companyname). The program's
-- bracketed names ([Key], [Value], [Note], [backup] ...) are sent as quoted
-- lower-case names, which match. None of the names used here needs quoting.
-- Types: int, smallint, varchar(n), text, float8, timestamp, boolean, bytea.
-- Keys that the program allocates itself (largest plus one) are plain int
-- keys. Keys that the database assigns on insert are identity columns.
-- Sub-ledger data tables (accountable1, accountable2 ...) are not created
-- here: the program creates them when a sub-ledger is defined.

-- Operators. Password holds a password hash (up to 128 characters) or an
-- empty or older plain password that sign-in replaces by its hash. Rights is
-- the text of the granted right numbers, each written ,N,
create table operator(
  LoginId varchar(50) not null primary key,
  Password varchar(255),
  Name varchar(50),
  Contact varchar(100),
  Note varchar(255),
  Rights text
);

-- Company profile: one row with Id 0, written by the program at the first
-- save of the company dialog.
create table Company(
  Id int not null primary key,
  CompanyName varchar(100),
  Manager varchar(50),
  Tel varchar(50),
  Fax varchar(50),
  Address varchar(200),
  Zip varchar(20),
  Profile text,
  UseCount int default 0,
  Updated boolean default false
);

-- Option lists and field captions, addressed by position: the keys must run
-- 0, 1, 2 ... without gaps. List holds the pick list (one entry per line) or
-- the caption. Label only names the row for whoever reads the table.
create table options(
  Key int not null primary key,
  Label varchar(50),
  List text
);

-- Key-value store. [Value] holds text: the Boolean flags as 1 or 0, key 3 the
-- last field selection of the export. The typed columns serve the typed
-- accessors.
create table keyvalue(
  KeyId int not null primary key,
  Value text,
  Vint int,
  Vstr text,
  Vfloat float8,
  Vbool boolean
);

-- Equipment ledger.
create table equipments(
  Id int not null primary key,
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
  Weight float8,
  Power float8,
  Jcoefficient float8,
  Dcoefficient float8,
  Rcoefficient float8,
  BuyDate timestamp,
  ChkAcpt varchar(20),
  Status varchar(20),
  UseDeptId varchar(50),
  FixPlace varchar(50),
  FactoryDate timestamp,
  FactoryCode varchar(50),
  UseDate timestamp,
  FundSource varchar(50),
  Functionary varchar(20),
  OriginalValue float8,
  Remark text,
  FinanceType varchar(20),
  DepreciationYears varchar(20),
  Str1 varchar(50),
  Str2 varchar(50),
  Str3 varchar(50),
  Str4 varchar(50),
  Str5 varchar(50),
  Str6 varchar(50),
  Float1 float8,
  Float2 float8,
  Float3 float8,
  Float4 float8,
  Float5 float8,
  Float6 float8,
  Float7 float8,
  Float8 float8,
  Float9 float8,
  Date1 timestamp,
  Date2 timestamp,
  Date3 timestamp,
  AddTime timestamp
);

-- Departments: two digits of Code per tree level.
create table department(
  Code varchar(50) not null primary key,
  Name varchar(50),
  Note varchar(50)
);

-- Per-operator code prefix, department condition and column visibility.
-- Rows are maintained by hand, so the flags default to what an operator
-- without a row gets.
create table coderight(
  LoginId varchar(50) not null primary key,
  IsFree boolean default false,
  Prefix varchar(50),
  Postfix varchar(50),
  BeginInt int,
  EndInt int,
  Digit int,
  DeptSql varchar(150),
  ValueVisible boolean default false,
  PartnoVisible boolean default true,
  FactoryVisible boolean default true,
  DayEdit boolean default false,
  Notes varchar(200)
);

-- Moves of equipment between departments, places and operating persons.
-- FormerDept and CurrentDept hold department full names, which are as wide
-- as the full name of a deep department can grow.
create table move(
  Id int not null primary key,
  EqiId int,
  MoveDate timestamp,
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
  Id int not null primary key,
  EqiId int,
  SendDate timestamp,
  Trouble text,
  RepairDate timestamp,
  RepairClass varchar(20),
  RepairFactory varchar(50),
  RepairDetails text,
  RepairCost float8,
  Handman varchar(20),
  Sanctionman varchar(20),
  Remark varchar(250)
);

create index repair_EqiId on repair(EqiId);

-- Sub-ledger definitions and their fields. The data column of a field is
-- named f followed by the field's Id.
create table accounts(
  Id int not null primary key,
  AcountName varchar(50),
  AcountNotes text
);

create table accountfields(
  Id int not null primary key,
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
  Id int not null primary key,
  GrpId int,
  Title varchar(100),
  Fr3File bytea
);

-- Backup plan: one row, never inserted by the program.
create table backup(
  TypeId smallint,
  BackDir varchar(255)
);

-- Document library. The database numbers the documents.
create table doc(
  Id int generated by default as identity primary key,
  Title varchar(100),
  Source varchar(500),
  Note varchar(255),
  DocData bytea
);

-- Tools menu links. The database numbers the links.
create table link(
  Id int generated by default as identity primary key,
  GroupId int default 0,
  Title varchar(100),
  lpFile varchar(500),
  lpParameters varchar(1000),
  Note varchar(255)
);

-- Attachments, acceptance checks, accessories and spare parts. The program
-- only empties these tables (with the equipment they belong to, or when the
-- ledger is cleared).
create table eqifile(
  Id int not null primary key,
  EqiId int,
  Title varchar(100),
  Source varchar(500),
  FileData bytea,
  Note varchar(255),
  AddTime timestamp
);

create table eqimages(
  Id int not null primary key,
  EqiId int,
  Title varchar(100),
  ImageData bytea,
  Note varchar(255),
  AddTime timestamp
);

create table accessories(
  Id int not null primary key,
  EqiId int,
  AccName varchar(50),
  PartNo varchar(50),
  AccClass varchar(30),
  Quantity float8,
  Unit varchar(20),
  Str1 varchar(50),
  Str2 varchar(50),
  Str3 varchar(50),
  Float1 float8,
  Float2 float8,
  Float3 float8,
  Remark varchar(250)
);

create table checkup(
  Id int not null primary key,
  EqiId int,
  CheckDate timestamp,
  ChkAcpt varchar(20),
  Checkman varchar(20),
  Sanctionman varchar(20),
  Remark varchar(250)
);

create table parts(
  Id int not null primary key,
  Code varchar(30),
  PartName varchar(50),
  PartNo varchar(50),
  PartClass varchar(30),
  Status varchar(20),
  Quantity float8,
  Unit varchar(20),
  Str1 varchar(50),
  Str2 varchar(50),
  Str3 varchar(50),
  Str4 varchar(50),
  Float1 float8,
  Float2 float8,
  Float3 float8,
  Float4 float8,
  Float5 float8,
  Remark varchar(250)
);

create table partfixs(
  Id int not null primary key,
  PartId int,
  FixDate timestamp,
  Quantity float8,
  Handman varchar(20),
  Remark varchar(250)
);

create table partrepairs(
  Id int not null primary key,
  PartId int,
  SendDate timestamp,
  RepairDate timestamp,
  RepairFactory varchar(50),
  RepairCost float8,
  Remark varchar(250)
);
