// The loader's look-ups of asset goals and assets by name: an index of
// their names, kept for one load. Each user's goals and each goal's and
// component's assets are looked up by name; the tables' own look-ups walk
// every row, the index goes to the few rows of one hash. Outside a load
// the look-ups are the tables' own.
//
// An answer is always the table's own: the lowest id of a row that exists
// and whose name equals the name but for case. The index holds, for every
// row, the hash of each name the row had since the index was made; the
// loader tells it of every row it makes or names, which is then added at
// once. A row it lists is checked against the table before it is the
// answer, so a row renamed, emptied or deleted since is passed over. Rows
// made or deleted without telling (the table's count of rows or its room
// moved) make the index anew at the next look-up; a name found nowhere in
// the index, and the empty name, are looked up in the table.
#pragma once

// The load begins: the index is empty and in use. The load ends: look-ups
// go to the tables again.
void LoaderNamesBegin();
void LoaderNamesEnd();

// The loader named (or made) the asset goal / the asset of this id.
void LoaderGoalNamed(int id);
void LoaderAssetNamed(int id);

// As AssetGoalFind / AssetFind.
int LoaderGoalFind(const char *name);
int LoaderAssetFind(const char *name);
