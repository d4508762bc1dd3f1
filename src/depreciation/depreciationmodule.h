#pragma once

// Puts the depreciation into the program: the "计提折旧" window and the "折旧设置" command of the
// "管理(&M)" menu (right 123), the equipment editor's "折旧" page, and the data of its reports
// for printing without the window.
void RegisterDepreciationModule();
