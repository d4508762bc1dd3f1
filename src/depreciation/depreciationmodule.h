#pragma once

// Puts the depreciation into the program: the "计提折旧" window (right 123).
void RegisterDepreciationModule();
