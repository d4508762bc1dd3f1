#pragma once

// Stock-taking ("盘点管理", right 125): its window in the navigation and the "管理(&M)" menu.
void RegisterStockTakeModule();
