#pragma once

// The log of changes: the "操作日志" window (navigation entry and menu item, right
// "操作日志查阅") and the equipment editor's "历史" page.
void RegisterAuditModule();
