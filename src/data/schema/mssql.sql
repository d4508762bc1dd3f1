-- Tavlo设备管理系统: tables and starting rows of a new ledger database
-- on Microsoft SQL Server (2008 or later).
--
-- tavlo --init-db runs this script in the empty database that the
-- connection names. It runs the statements one at a time: each statement
-- ends with a semicolon at the end of a line, no semicolon appears anywhere
-- else, and lines that start with two dashes are skipped.
--
-- Names that are reserved words, and those the program always brackets, are
-- written in brackets ([Key], [Value], [Password], [Note], [Float4],
-- [Float8], [backup]). Text columns are Unicode (nvarchar, nvarchar(max))
-- and text literals carry the N prefix, so Chinese text is stored whatever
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

-- Starting rows.

-- The built-in administrator, with an empty password and no rights text
-- (it holds every right by its name).
insert into operator(LoginId, [Password], Name, Contact, [Note], Rights) values (N'sa', N'', N'', N'', N'', N'');

-- Key 0: show the feedback form when the program closes (off).
-- Key 1: show the daily tip at start (on).
-- Key 3: the field selection last used by the export (none yet).
insert into keyvalue(KeyId, [Value], Vint, Vstr, Vfloat, Vbool) values (0, N'0', 0, N'', 0, 0);
insert into keyvalue(KeyId, [Value], Vint, Vstr, Vfloat, Vbool) values (1, N'1', 0, N'', 0, 1);
insert into keyvalue(KeyId, [Value], Vint, Vstr, Vfloat, Vbool) values (3, N'', 0, N'', 0, 0);

-- No automatic backup yet.
insert into [backup](TypeId, BackDir) values (0, N'');

-- The equipment list shows its main columns until someone saves a layout of his own.
insert into syscols(F02, F06) values (0,
  N'Code=True80' + char(13) + char(10) +
  N'EqiName=True120' + char(13) + char(10) +
  N'PartNo=True100' + char(13) + char(10) +
  N'Manufactory=True120' + char(13) + char(10) +
  N'Status=True70' + char(13) + char(10) +
  N'UseDeptName=True100' + char(13) + char(10) +
  N'FixPlace=True100' + char(13) + char(10) +
  N'BuyDate=True80' + char(13) + char(10) +
  N'OriginalValue=True80' + char(13) + char(10) +
  N'Functionary=True70' + char(13) + char(10));

-- Option lists (empty) and the default field captions, keys 0 to 64.
insert into options([Key], [Label], List) values (0, N'验收状态', N'');
insert into options([Key], [Label], List) values (1, N'设备状况', N'');
insert into options([Key], [Label], List) values (2, N'', N'');
insert into options([Key], [Label], List) values (3, N'经手人', N'');
insert into options([Key], [Label], List) values (4, N'维修级别', N'');
insert into options([Key], [Label], List) values (5, N'资料类别', N'');
insert into options([Key], [Label], List) values (6, N'类别一', N'');
insert into options([Key], [Label], List) values (7, N'类别二', N'');
insert into options([Key], [Label], List) values (8, N'类别三', N'');
insert into options([Key], [Label], List) values (9, N'类别四', N'');
insert into options([Key], [Label], List) values (10, N'类别五', N'');
insert into options([Key], [Label], List) values (11, N'类别六', N'');
insert into options([Key], [Label], List) values (12, N'设备标签.类别一', N'类别一');
insert into options([Key], [Label], List) values (13, N'设备标签.类别二', N'类别二');
insert into options([Key], [Label], List) values (14, N'设备标签.类别三', N'类别三');
insert into options([Key], [Label], List) values (15, N'设备标签.类别四', N'类别四');
insert into options([Key], [Label], List) values (16, N'设备标签.类别五', N'类别五');
insert into options([Key], [Label], List) values (17, N'设备标签.类别六', N'类别六');
insert into options([Key], [Label], List) values (18, N'设备名称', N'');
insert into options([Key], [Label], List) values (19, N'资金来源', N'');
insert into options([Key], [Label], List) values (20, N'型号规格', N'');
insert into options([Key], [Label], List) values (21, N'维修厂家', N'');
insert into options([Key], [Label], List) values (22, N'制造厂家', N'');
insert into options([Key], [Label], List) values (23, N'单位', N'');
insert into options([Key], [Label], List) values (24, N'安装地点', N'');
insert into options([Key], [Label], List) values (25, N'设备标签.字符型1', N'字符型1');
insert into options([Key], [Label], List) values (26, N'设备标签.字符型2', N'字符型2');
insert into options([Key], [Label], List) values (27, N'设备标签.字符型3', N'字符型3');
insert into options([Key], [Label], List) values (28, N'设备标签.字符型4', N'字符型4');
insert into options([Key], [Label], List) values (29, N'设备标签.字符型5', N'字符型5');
insert into options([Key], [Label], List) values (30, N'设备标签.字符型6', N'字符型6');
insert into options([Key], [Label], List) values (31, N'设备标签.数字型1', N'数字型1');
insert into options([Key], [Label], List) values (32, N'设备标签.数字型2', N'数字型2');
insert into options([Key], [Label], List) values (33, N'设备标签.数字型3', N'数字型3');
insert into options([Key], [Label], List) values (34, N'设备标签.数字型4', N'数字型4');
insert into options([Key], [Label], List) values (35, N'设备标签.数字型5', N'数字型5');
insert into options([Key], [Label], List) values (36, N'设备标签.数字型6', N'数字型6');
insert into options([Key], [Label], List) values (37, N'设备标签.数字型7', N'数字型7');
insert into options([Key], [Label], List) values (38, N'设备标签.数字型8', N'数字型8');
insert into options([Key], [Label], List) values (39, N'设备标签.数字型9', N'数字型9');
insert into options([Key], [Label], List) values (40, N'设备标签.日期型1', N'日期型1');
insert into options([Key], [Label], List) values (41, N'设备标签.日期型2', N'日期型2');
insert into options([Key], [Label], List) values (42, N'设备标签.日期型3', N'日期型3');
insert into options([Key], [Label], List) values (43, N'附件标签.字符型1', N'字符型1');
insert into options([Key], [Label], List) values (44, N'附件标签.字符型2', N'字符型2');
insert into options([Key], [Label], List) values (45, N'附件标签.字符型3', N'字符型3');
insert into options([Key], [Label], List) values (46, N'附件.分类', N'');
insert into options([Key], [Label], List) values (47, N'附件标签.数字型1', N'数字型1');
insert into options([Key], [Label], List) values (48, N'附件标签.数字型2', N'数字型2');
insert into options([Key], [Label], List) values (49, N'附件标签.数字型3', N'数字型3');
insert into options([Key], [Label], List) values (50, N'备件.状态', N'');
insert into options([Key], [Label], List) values (51, N'', N'');
insert into options([Key], [Label], List) values (52, N'', N'');
insert into options([Key], [Label], List) values (53, N'', N'');
insert into options([Key], [Label], List) values (54, N'', N'');
insert into options([Key], [Label], List) values (55, N'备件标签.字符型5', N'字符型5');
insert into options([Key], [Label], List) values (56, N'备件标签.字符型6', N'字符型6');
insert into options([Key], [Label], List) values (57, N'备件标签.字符型7', N'字符型7');
insert into options([Key], [Label], List) values (58, N'备件标签.字符型8', N'字符型8');
insert into options([Key], [Label], List) values (59, N'备件标签.数字型1', N'数字型1');
insert into options([Key], [Label], List) values (60, N'备件标签.数字型2', N'数字型2');
insert into options([Key], [Label], List) values (61, N'备件标签.数字型3', N'数字型3');
insert into options([Key], [Label], List) values (62, N'备件标签.数字型4', N'数字型4');
insert into options([Key], [Label], List) values (63, N'备件标签.数字型5', N'数字型5');
insert into options([Key], [Label], List) values (64, N'备件.分类', N'');
