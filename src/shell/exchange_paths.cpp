// Paths of the exchange files in the game data folder.
#include "shell/exchange_paths.h"

#include "platform/plat_file.h"

namespace {

// Builds the full path of each exchange file once and hands it out on request. Three setters fill
// separate ranges of one static table, and the getters return pointers into it, so a setter has to
// run before its getters give a usable path.
enum { EXCHANGE_PATH_SIZE = 1100 };

// The values index both arrays below, and the setters fill ranges from one value to another. A new
// file must therefore go in its setter's range and at the same place in fileNames.
enum ExchangeFile {
    DISCOVER_START, EMAIL_START, EMAIL_FINISH, FILTER_START, FILTER_FINISH, IDS_START,
    ALL_CERTS, VPN_POTENTIALS, CERT_START, CERT_FINISH, SSL_START, SSL_FINISH, EXCHANGE_FILES
};

const char *const fileNames[EXCHANGE_FILES] = {
    "discoverDataStart.xml", "emailDataStart.xml", "emailDataFinish.xml", "filterDataStart.xml",
    "filterDataFinish.xml", "idsDataStart.xml", "allCerts.xml", "vpnPotentials.xml", "certStart.xml",
    "certFinish.xml", "sslDataStart.xml", "sslDataFinish.xml",
};

// Static storage starts zeroed, so a path not yet set reads as an empty string.
char paths[EXCHANGE_FILES][EXCHANGE_PATH_SIZE];

// A path that does not fit stays empty: no file of another name is opened.
void SetPaths(const char *folder, int first, int last)
{
    if (!folder)
        folder = "";
    for (int i = first; i <= last; i++)
        if (!PathJoin(paths[i], sizeof paths[i], folder, fileNames[i]))
            paths[i][0] = '\0';
}

}  // namespace

// The bounds are inclusive: this call fills entries 0 to 5.
void ExchangeFilePathsSet(const char *folder) { SetPaths(folder, DISCOVER_START, IDS_START); }
void CertFilePathsSet(const char *folder) { SetPaths(folder, ALL_CERTS, CERT_FINISH); }
void SslFilePathsSet(const char *folder) { SetPaths(folder, SSL_START, SSL_FINISH); }

// The returned pointer stays valid, but its text changes when the setter runs again.
const char *DiscoverStartPath() { return paths[DISCOVER_START]; }
const char *EmailStartPath() { return paths[EMAIL_START]; }
const char *EmailFinishPath() { return paths[EMAIL_FINISH]; }
const char *FilterStartPath() { return paths[FILTER_START]; }
const char *FilterFinishPath() { return paths[FILTER_FINISH]; }
const char *IdsStartPath() { return paths[IDS_START]; }
const char *AllCertsPath() { return paths[ALL_CERTS]; }
const char *VpnPotentialsPath() { return paths[VPN_POTENTIALS]; }
const char *CertStartPath() { return paths[CERT_START]; }
const char *CertFinishPath() { return paths[CERT_FINISH]; }
const char *SslStartPath() { return paths[SSL_START]; }
const char *SslFinishPath() { return paths[SSL_FINISH]; }
