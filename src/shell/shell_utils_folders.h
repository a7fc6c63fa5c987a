// Copying and emptying folders (saved games keep a copy of their scenario's
// folder), and the paths of the VPN exchange files.
#pragma once

// Copies every file and sub-folder of source into destination (created when
// missing), replacing files already there, depth first.  Symbolic links are
// neither followed nor copied.  False, with nothing copied, when the source
// is no folder, when both name the same folder, or when the destination lies
// inside the source; false also when some file could not be copied (the
// others still are).  Folder paths may end with a separator.
bool CopyDirectoryTree(const char *source, const char *destination);
// Deletes every file of the folder; sub-folders and their content stay.  A
// file that cannot be deleted is fatal ("Could not delete file: ").  False
// when the folder cannot be searched.
bool DeleteFolderFiles(const char *folder);

// The VPN dialog's start and finish files in the game data folder.
void SetVpnExchangePaths(const char *folder);
const char *VpnStartFilePath();
const char *VpnFinishFilePath();
