// The assign asset popup: put an asset on a target computer or move it there.
#pragma once

void OpenAssignAssetScreen(int computerId);
