-- Tavlo设备管理系统: tables of a new ledger database
-- on Microsoft SQL Server (2008 or later).
--
-- tavlo --init-db runs this script in the empty database that the
-- connection names. It runs the statements one at a time: each statement
-- ends with a semicolon at the end of a line, no semicolon appears anywhere
-- else, and lines that start with two dashes are skipped. The starting rows, the same on every engine, follow
-- from the program (startingrows.cpp).
--
-- Names that are reserved words, and those the program always brackets, are
-- written in brackets ([Key], [Value], [Password], [Note], [Float4],
-- [Float8], [backup]). Text columns are Unicode (nvarchar, nvarchar(max))
-- and the starting rows' text literals carry the N prefix, so Chinese text is stored whatever
-- the collation of the database. Long text is nvarchar(max) rather than
-- ntext, so that it can be compared and sorted. Binary data is
-- varbinary(max).
-- Keys that the program allocates itself (largest plus one) are plain int
-- keys. Keys that the database assigns on insert are identity columns.
-- Sub-ledger data tables (accountable1, accountable2 ...) are not created
-- here: the program creates them when a sub-ledger is defined.

-- Operators. Password holds a password hash (up to 128 characters) or an
-- empty or older plain password that sign-in replaces by its hash. Rights is
-- the text of the granted right numbers, each written ,N,
create table operator(
  LoginId nvarchar(50) not null primary key,
  [Password] nvarchar(255),
  Name nvarchar(50),
  Contact nvarchar(100),
  [Note] nvarchar(255),
  Rights nvarchar(max)
);

-- Company profile: one row with Id 0, written by the program at the first
-- save of the company dialog.
create table Company(
  Id int not null primary key,
  CompanyName nvarchar(100),
  Manager nvarchar(50),
  Tel nvarchar(50),
  Fax nvarchar(50),
  Address nvarchar(200),
  Zip nvarchar(20),
  Profile nvarchar(max),
  UseCount int default 0,
  Updated bit default 0
);

-- Option lists and field captions, addressed by position: the keys must run
-- 0, 1, 2 ... without gaps. List holds the pick list (one entry per line) or
-- the caption. Label only names the row for whoever reads the table.
create table options(
  [Key] int not null primary key,
  [Label] nvarchar(50),
  List nvarchar(max)
);

-- Key-value store. [Value] holds text: the Boolean flags as 1 or 0, key 3 the
-- last field selection of the export. The typed columns serve the typed
-- accessors.
create table keyvalue(
  KeyId int not null primary key,
  [Value] nvarchar(max),
  Vint int,
  Vstr nvarchar(max),
  Vfloat float,
  Vbool bit
);

-- Equipment ledger.
create table equipments(
  Id int not null primary key,
  Code nvarchar(30),
  EqiName nvarchar(50),
  PartNo nvarchar(50),
  MainCode nvarchar(50),
  Manufactory nvarchar(50),
  ClassA nvarchar(30),
  ClassB nvarchar(30),
  ClassC nvarchar(30),
  ClassD nvarchar(30),
  ClassE nvarchar(30),
  ClassF nvarchar(30),
  DurableYears int,
  Weight float,
  Power float,
  Jcoefficient float,
  Dcoefficient float,
  Rcoefficient float,
  BuyDate datetime,
  ChkAcpt nvarchar(20),
  Status nvarchar(20),
  UseDeptId nvarchar(50),
  FixPlace nvarchar(50),
  FactoryDate datetime,
  FactoryCode nvarchar(50),
  UseDate datetime,
  FundSource nvarchar(50),
  Functionary nvarchar(20),
  OriginalValue float,
  Remark nvarchar(max),
  FinanceType nvarchar(20),
  DepreciationYears nvarchar(20),
  Str1 nvarchar(50),
  Str2 nvarchar(50),
  Str3 nvarchar(50),
  Str4 nvarchar(50),
  Str5 nvarchar(50),
  Str6 nvarchar(50),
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
  Code nvarchar(50) not null primary key,
  Name nvarchar(50),
  [Note] nvarchar(50)
);

-- Per-operator code prefix, department condition and column visibility.
-- Rows are maintained by hand, so the flags default to what an operator
-- without a row gets.
create table coderight(
  LoginId nvarchar(50) not null primary key,
  IsFree bit default 0,
  Prefix nvarchar(50),
  Postfix nvarchar(50),
  BeginInt int,
  EndInt int,
  Digit int,
  DeptSql nvarchar(150),
  ValueVisible bit default 0,
  PartnoVisible bit default 1,
  FactoryVisible bit default 1,
  DayEdit bit default 0,
  Notes nvarchar(200)
);

-- Moves of equipment between departments, places and operating persons.
-- FormerDept and CurrentDept hold department full names, which are as wide
-- as the full name of a deep department can grow.
create table move(
  Id int not null primary key,
  EqiId int,
  MoveDate datetime,
  MoveReason nvarchar(50),
  FormerDept nvarchar(250),
  CurrentDept nvarchar(250),
  FormerPlace nvarchar(50),
  CurrentPlace nvarchar(50),
  FormerOpman nvarchar(20),
  CurrentOpman nvarchar(20),
  Sanctionman nvarchar(20),
  Remark nvarchar(250),
  FormerStr1 nvarchar(50),
  CurrentStr1 nvarchar(50)
);

create index move_EqiId on move(EqiId);

-- Repairs of equipment.
create table repair(
  Id int not null primary key,
  EqiId int,
  SendDate datetime,
  Trouble nvarchar(max),
  RepairDate datetime,
  RepairClass nvarchar(20),
  RepairFactory nvarchar(50),
  RepairDetails nvarchar(max),
  RepairCost float,
  Handman nvarchar(20),
  Sanctionman nvarchar(20),
  Remark nvarchar(250)
);

create index repair_EqiId on repair(EqiId);

-- Sub-ledger definitions and their fields. The data column of a field is
-- named f followed by the field's Id.
create table accounts(
  Id int not null primary key,
  AcountName nvarchar(50),
  AcountNotes nvarchar(max)
);

create table accountfields(
  Id int not null primary key,
  AcountId int,
  FldType int,
  FldLabel nvarchar(50),
  FldIndex int,
  FldNote nvarchar(max)
);

-- Grid column layouts: F02 is the layout key of a list, F06 its layout text.
-- A key may have more than one row, so F02 is not unique.
create table syscols(
  F02 int,
  F06 nvarchar(max)
);

-- Report templates, grouped by what they print.
create table report(
  Id int not null primary key,
  GrpId int,
  Title nvarchar(100),
  Fr3File varbinary(max)
);

-- Backup plan: one row, never inserted by the program.
create table [backup](
  TypeId smallint,
  BackDir nvarchar(255)
);

-- Document library. The database numbers the documents.
create table doc(
  Id int identity(1,1) not null primary key,
  Title nvarchar(100),
  Source nvarchar(500),
  [Note] nvarchar(255),
  DocData varbinary(max)
);

-- Tools menu links. The database numbers the links.
create table link(
  Id int identity(1,1) not null primary key,
  GroupId int default 0,
  Title nvarchar(100),
  lpFile nvarchar(500),
  lpParameters nvarchar(1000),
  [Note] nvarchar(255)
);

-- Attachments, acceptance checks, accessories and spare parts. The program
-- only empties these tables (with the equipment they belong to, or when the
-- ledger is cleared).
create table eqifile(
  Id int not null primary key,
  EqiId int,
  Title nvarchar(100),
  Source nvarchar(500),
  FileData varbinary(max),
  [Note] nvarchar(255),
  AddTime datetime
);

create table eqimages(
  Id int not null primary key,
  EqiId int,
  Title nvarchar(100),
  ImageData varbinary(max),
  [Note] nvarchar(255),
  AddTime datetime
);

create table accessories(
  Id int not null primary key,
  EqiId int,
  AccName nvarchar(50),
  PartNo nvarchar(50),
  AccClass nvarchar(30),
  Quantity float,
  Unit nvarchar(20),
  Str1 nvarchar(50),
  Str2 nvarchar(50),
  Str3 nvarchar(50),
  Float1 float,
  Float2 float,
  Float3 float,
  Remark nvarchar(250)
);

create table checkup(
  Id int not null primary key,
  EqiId int,
  CheckDate datetime,
  ChkAcpt nvarchar(20),
  Checkman nvarchar(20),
  Sanctionman nvarchar(20),
  Remark nvarchar(250)
);

create table parts(
  Id int not null primary key,
  Code nvarchar(30),
  PartName nvarchar(50),
  PartNo nvarchar(50),
  PartClass nvarchar(30),
  Status nvarchar(20),
  Quantity float,
  Unit nvarchar(20),
  Str1 nvarchar(50),
  Str2 nvarchar(50),
  Str3 nvarchar(50),
  Str4 nvarchar(50),
  Float1 float,
  Float2 float,
  Float3 float,
  [Float4] float,
  Float5 float,
  Remark nvarchar(250)
);

create table partfixs(
  Id int not null primary key,
  PartId int,
  FixDate datetime,
  Quantity float,
  Handman nvarchar(20),
  Remark nvarchar(250)
);

create table partrepairs(
  Id int not null primary key,
  PartId int,
  SendDate datetime,
  RepairDate datetime,
  RepairFactory nvarchar(50),
  RepairCost float,
  Remark nvarchar(250)
);
