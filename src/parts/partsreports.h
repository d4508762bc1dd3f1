#pragma once

// The spare parts' shipped templates ("备件库存表", "备件收发明细") go into a database once, also
// into one made before them; key value PartTemplates remembers it, so a group the user emptied
// stays empty.
void ShipPartTemplatesOnce();
