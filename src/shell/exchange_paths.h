// The paths of the files the game exchanges with the Java data dialogs, all
// in the game data folder (-Z).  Set when the command line gives -Z, before
// the virtual machine starts.
#pragma once

// E-mail, filter, discovery and IDS files.
void ExchangeFilePathsSet(const char *folder);
const char *DiscoverStartPath();
const char *EmailStartPath();
const char *EmailFinishPath();
const char *FilterStartPath();
const char *FilterFinishPath();
const char *IdsStartPath();
// Certificate files and the VPN potentials document.
void CertFilePathsSet(const char *folder);
const char *AllCertsPath();
const char *VpnPotentialsPath();
const char *CertStartPath();
const char *CertFinishPath();
// SSL files.
void SslFilePathsSet(const char *folder);
const char *SslStartPath();
const char *SslFinishPath();
