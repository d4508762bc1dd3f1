#pragma once

// Puts the spare parts into the program: the "备件台账" and "备件收发明细" windows and the equipment editor's "备件" page.
void RegisterPartsModule();
