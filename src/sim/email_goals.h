// E-mail assets and their goals: which goal sends or receives an e-mail,
// the mail servers that hold the receivers' accounts, the profile checks
// of the goal check and the bookkeeping of sent mail.
#pragma once
#include <cstdint>

struct Asset;
struct AssetGoal;
struct IDSet;
struct PKIApp;
struct User;

enum { EMAIL_SERVER_TYPE = 2 };

// Some asset goal sends the asset as an e-mail.
bool AssetIsEmail(Asset *asset);
// An e-mail on a component running an eMail Server.
bool AssetIsEmailOnServer(Asset *asset, int componentId);
// The first goal that sends (receives) the asset, INVALID_ID none.
int AssetSendGoal(int assetId);
int AssetReceiveGoal(int assetId);
// The sending goal's users include the user.
bool AssetIsSentByUser(int assetId, int userId);
// The first live component whose sent mail holds the asset, INVALID_ID none.
int EmailSenderComponent(int assetId);
// The mail server (a component) sends the asset on; cleared by each check.
void EmailSentMailAdd(int componentId, int assetId);
void EmailSentMailClear();
// Drops the sets without touching them (a new model).
void EmailSentMailForget();

// The mail servers on which the receiving goal's first user has a LOCAL
// account (a new set).
IDSet *ReceiverMailServers(AssetGoal *goal);
// The goal names the e-mail type and the user lacks a LOCAL account on the
// component of one of its placed read-only e-mails.
bool EmailReceiverLacksAccount(AssetGoal *goal, User *user);
// The goal's e-mail on the component: the component (or its proxy) runs no
// eMail Server, or some receiver lacks an account on it.
bool EmailRecipientAccountMissing(AssetGoal *goal, int componentId);

// The profile checks revocation lists for the goal: its crl set and its
// sign set (receiving goal) or encrypt set (sending goal) hold the goal.
bool EmailProfileCoversGoal(PKIApp *profile, AssetGoal *goal);
// Clears the goal's encryption, signature, protection and lock.
void EmailGoalReset(AssetGoal *goal);
// An e-mail goal reads the CRL asset of the other side's domain (the LDAP
// service); the drop takes every CRL asset off the goal again.
void EmailGoalAddCRL(AssetGoal *goal);
void EmailGoalDropCRL(AssetGoal *goal);

// The goal check's conditions.  Both answer yes when the goal has nothing
// to do with them; a failure leaves the user's complaint.  The receive
// check may answer yes with an emptied set: callers test the set.
bool EmailSendCheck(AssetGoal *goal, User *sender, IDSet *workstations);
// The CA of the recipient's certificate that the sender's roots validate,
// searched over the workstations the receiver can use; INVALID_ID none.
// usedCert: some certificate was tried; selfSigned: a self-signed one met.
int RecipientCertFind(PKIApp *senderProfile, AssetGoal *goal, int emailId, bool *usedCert, bool *selfSigned);
// The user's own component lacks a smart-card reader: the complaint says so.
bool SmartcardReaderMissing(AssetGoal *goal, User *user, IDSet *workstations);
bool EmailReceiveCheck(AssetGoal *goal, User *receiver, IDSet *workstations);

// Whether the e-mail is protected against the attack of the mode (1 read,
// 2 modify); any other mode, an unknown asset, or an e-mail being moved is
// not protected.  reasons (two words) may gain bits.
bool EmailProtectionTest(Asset *asset, int mode, int level, bool useCard, int userId, uint32_t *reasons);

// Logs the profile as the e-mail dialog left it: one e-mail event with the
// first of each list, then one for each further root and goal.
void EmailEventLog(PKIApp *profile, int componentId);
