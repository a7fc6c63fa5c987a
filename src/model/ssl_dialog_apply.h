// The model side of the SSL client and server dialogs: an answer's edited
// copy of an application goes back into the live one and is logged, and
// the two ownership questions of the client dialog.
#pragma once

struct PKIApp;

// Copies the edited fields (deep) into the live application and logs an
// SSL client event: the fields with the first root and goal, one line per
// further root (code 58) and per further goal (code 63).
void SSLClientDialogApply(int componentId, PKIApp *app, const PKIApp *edited);
// The same for a server (event 53: code 58 per further root, 65 per
// further pair of the first SSL asset, 64 per further SSL asset with 65
// lines for its further pairs); proxyReached stays as it was.
void SSLServerDialogApply(int componentId, PKIApp *app, const PKIApp *edited);
// "Install private key issued to <user> by <CA>?"; true for yes.
bool AskInstallKey(const char *userName, const char *caName);
// "<CA> can't issue a certificate for <user>. ..."; true for yes.
bool AskInstallSharedCert(const char *caName, const char *userName);
