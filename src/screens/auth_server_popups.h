// The authentication popups: a server's users and groups and its clients,
// a computer's server, its local users and groups, and its authorization
// profile.  Each keeps the screen shown, is modal through the focus stack
// and ends back on the policy screen or the popup it came from.
#pragma once

struct Computer;

enum {
    AUTH_SERVER_USERS = 0,
    AUTH_CLIENTS = 1,
    AUTH_SERVER = 2,
    AUTH_LOCAL_USERS = 3,
    AUTH_PROFILE = 4,
    AUTH_POPUP_COUNT = 5,
};

void OpenAuthUsersPopup(Computer *server);
void OpenAuthClientsPopup(Computer *server);
void OpenAuthServerPopup(Computer *computer);
void OpenLocalUsersPopup(Computer *computer);
// backToServerUsers: the close opens the server users popup again instead
// of the policy screen.
void OpenAuthProfilePopup(Computer *computer, bool backToServerUsers);
void CloseAuthUsersPopup();
void CloseLocalUsersPopup();
void CloseAuthProfilePopup();
bool AuthPopupShown(int index);
