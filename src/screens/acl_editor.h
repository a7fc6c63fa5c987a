// The access control list editor: a modal popup (screen 14) that edits an
// asset's access list, a network connection's rights, a computer's or a
// zone's default asset rights right by right, or adds names to a zone's
// access list.
#pragma once

struct Rights;

enum {
    ACL_MODE_ZONE_ACCESS = 2,
    ACL_MODE_ASSET = 4,
    ACL_MODE_NETWORK = 8,
    ACL_MODE_COMPONENT_DEFAULTS = 17,
    ACL_MODE_ZONE_DEFAULTS = 18,
};

// object: the zone (2, 18), the rights record (4, 8) or the computer's
// recipe (17); computer -1 keeps the one remembered from before.
void OpenAclEditor(int mode, void *object, int computerId);
void OpenAclEditorForAsset(int mode, Rights *rights, int computerId, int assetId);
void CloseAclEditor();
void FillAclList();
// A principal chosen by name (null: the selected one, refreshed).
void SelectUser(const char *name);
void SelectGroup(const char *name);
bool IsAclEditorOpen();
