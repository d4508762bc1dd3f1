#pragma once

// Tells the main window about the windows of the other layers that its menus and navigation
// list open; runs before the main window is created.
void RegisterWindows();
// The maker's address for reports and feedback and his contacts: section [support] of cfg.ini.
void ReadSupportSettings();
