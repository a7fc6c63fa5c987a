// The VPN tester, VPN client and certificate dialogs: what the game writes
// for the Java side, how each answer is applied, and the texts that explain
// a VPN connection.
#pragma once
#include <cstddef>

struct IDSet;
struct VPNBlock;

enum { VPN_TEST_TEXT_SIZE = 4096, VPN_DIALOG_LIST_LIMIT = 60 };

// The VPN configuration of a component (kind 2) or a VPN gateway device
// (kind 12).
void VPNClientDialog(int id, int kind);
// The VPN tester, opened from the configuration dialog.
void VPNTesterDialog(int id, int kind);

// Whether the two blocks can be compared at all; the reason in text when not.
bool VPNConfigCompatible(const VPNBlock *a, const char *nameA, const VPNBlock *b, const char *nameB, char *text,
                         size_t size);
// The connection test between two VPN ends; lanA and lanB none (null) when
// not given; hostA and hostB component ids.  True when protected, with
// the protection kind.
bool VPNConnectionCheck(const VPNBlock *a, const char *nameA, const char *lanA, const VPNBlock *b,
                        const char *nameB, int hostA, int hostB, const char *lanB, char *text, size_t size,
                        int *kind);
// The block has a protected network and its first profile matching the
// component has kind 1, 2 or 4.
bool VPNProfilesCoverComponent(const VPNBlock *block, int componentId);
// The verdict text (empty for a kind other than 1 to 3).
void displayProtectionType(int kind, const char *nameA, const char *nameB, const char *suffix, char *text,
                           size_t size);
// The four cases; each leaves the text to show (verdict or failure) in text.
void VPNTesterGatewayClient(int gatewayId, const char *lan, const char *host, const char *client, char *text,
                            size_t size);
void VPNTesterTwoGateways(int gatewayId, const char *lan, const char *host, const char *remoteGateway,
                          const char *remoteLan, const char *remoteHost, char *text, size_t size);
void VPNTesterClientGateway(int componentId, const char *gateway, const char *remoteLan, const char *remoteHost,
                            char *text, size_t size);
void VPNTesterTwoClients(int componentId, const char *client, char *text, size_t size);
// The key ids of the other shared-secret VPN ends, sorted by where they are
// (the subject is a component, kind 2, or a device, kind 12).
void VPNTesterCollectHosts(int id, int kind, IDSet *zoneKeys, IDSet *sameDomain, IDSet *foreign,
                           IDSet *sameDomainStatic);

// A CA signs another CA's certificate.
void CertSignDialog(int signerId);
// Chain explanations against a VPN component's or gateway's roots.
void CertValidateRootsDialog(int id, int kind);
// Chain explanations against an application's roots.
void CertValidateDialog(int componentId, int userId, int type, bool fromSslDialog);
