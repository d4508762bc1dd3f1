#pragma once

// Puts the spare parts into the program: the "备件台账" window and the equipment editor's "备件" page.
void RegisterPartsModule();
