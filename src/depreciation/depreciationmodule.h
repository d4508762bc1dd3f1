#pragma once

// Puts the depreciation into the program: the "计提折旧" window and the "折旧设置" command of the
// "管理(&M)" menu (right 123), and the equipment editor's "折旧" page.
void RegisterDepreciationModule();
