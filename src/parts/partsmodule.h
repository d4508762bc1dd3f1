#pragma once

// Puts the spare parts into the program: the "备件台账" window.
void RegisterPartsModule();
