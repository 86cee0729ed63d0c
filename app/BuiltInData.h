// Data built into the program's file that is read once (the main form's description) or
// only on some screens (the board picture at larger scales). Left alone, the system maps a
// file's pages into the process in groups as neighbouring data is read, and keeps them
// counted as the program's memory.
#pragma once

#include <cstddef>

// Gives the pages lying wholly inside the data back to the system and keeps them from
// being mapped along with their neighbours: a later read maps them again from the file,
// with the same bytes. Only for data the program never writes.
void ReleaseBuiltInData(const void* data, std::size_t size);
