#pragma once

// The navigation entry and menu item "统计" (right 109).
void RegisterStatisticsModule();
