// The later avenues, second part: spoofed views and e-mails, the reasons
// of e-mail endpoint attacks, certificate authorities and identity stores.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/pki_records.h"
#include "sim/later_support.h"

namespace {

using latertest::LaterAvenues;
using latertest::ProductOfType;

// --- the reasons of e-mail endpoint attacks

TEST(EmailAttackReasons, TheEndpointBitsAndTheMode)
{
    // The asset is a zeroed local that is never put in a model. The name is what shows up in the
    // expected texts, and the computer is set invalid, so no row depends on where the asset lies.
    Asset asset{};
    snprintf(asset.name, sizeof asset.name, "%s", "Memo");
    asset.exists = 1;
    asset.computerId = INVALID_ID;
    // Each row pairs a reason word and a mode with the result and the exact text. The two high
    // bits name an endpoint when they stand alone, but a further low bit can replace that text:
    // 0x40000000 in mode 2 speaks of the sender's computer, 0x40000001 gives the general sentence.
    // The spaces around the general sentences are part of what is compared.
    struct Case {
        uint64_t reasons;
        int mode;
        bool ok;
        const char *text;
    } cases[] = {
        {0x40000000, 1, true, "read Memo, malware on sender's computer exfiltrated the message in plain text."},
        {0x80000000, 1, true, "read Memo, malware on recipient's computer exfiltrated the message in plain text."},
        {0x40000000, 2, true, "modified Memo, malware on sender's computer altered the email for it was signed."},
        {0x80000000, 2, true,
         "altered the view of Memo on recipient's computer presenting the receiver with a bogus view of the email."},
        {0x40000001, 2, true, " maliciously modified Memo. "},
        {0x40000008, 1, true, " read Memo. "},
        {0x40000004, 1, false, ""},
        {0x0, 1, false, ""},
        {0x1, 2, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reasons);
        // The buffer starts as "x" so that the failing rows, which expect an empty text, show that
        // the function empties it even when it returns false.
        char text[ATTACK_REASON_SIZE] = "x";
        EXPECT_EQ(EmailAttackReason(&asset, c.reasons, text, sizeof text, c.mode), c.ok);
        EXPECT_STREQ(text, c.text);
    }
    // A short buffer cuts the text instead of failing.
    char small[8];
    // Eight bytes hold seven characters and the terminator, so "read Memo, malware..." ends after
    // "read Me", and the call still reports success.
    EXPECT_TRUE(EmailAttackReason(&asset, 0x40000000, small, sizeof small, 1));
    EXPECT_STREQ(small, "read Me");
}

// --- the spoofed view

class SpoofedView : public LaterAvenues {
protected:
    // gtest builds a new fixture object and calls SetUp for each test. The override has to call
    // the base version itself, and does so before any helper is used.
    void SetUp() override
    {
        LaterAvenues::SetUp();
        owner = Insider("Alice");
        server = Server("Server1", owner);
        ComputerAddSoftware(C(server), ProductOfType(server, 0));
        asset = Target("Plans", server, owner, 3, 500, 90);
        // The figures given here and in the line above do not come back in the tests: a read
        // returns the level it was passed, and a spoof returns the goal's 70 and 900.
        AssetAddCostEntry(A(asset), "Attacker", COST_ENTRY_USER, 3, 800, 90);
        AssetResolveCostEntries(A(asset));
        Internet();
        reader = Insider("Rita");
        client = Server("Client1", reader);
        ComputerAddSoftware(C(client), ProductOfType(client, 0));
        goal = Goal("Browse Plans", {asset}, {reader});
        AssetGoalAddFiltered(G(goal), asset, 0);
        ComputerAddAssetUsage(C(client), reader, goal);
        // Motive and cost differ from each other and from the asset's figures, so the spoof test
        // can tell where its results were taken from.
        G(goal)->IntegrityMotive = 70;
        G(goal)->IntegrityCost = 900;
        // This entry on the Internet's network ties the asset, the reader, her goal and her client
        // together. Its ids must be those made above, so it comes last.
        NetworkRouteEntry entry{};
        entry.assetId = asset;
        entry.mode = 1;
        entry.userId = reader;
        entry.goalId = goal;
        entry.componentId = client;
        NetworkRouteListAppend(N(internetNetworkId), &entry);
    }
    int owner = -1, server = -1, asset = -1, reader = -1, client = -1, goal = -1;
};

TEST_F(SpoofedView, AReadNeedsALevelAboveThirty)
{
    uint64_t reasons = 0;
    int level = -1, cost = -1;
    char text[ATTACK_REASON_SIZE];
    // The limit is strict: 30 is refused and 31 passes. The text buffer is uninitialised before
    // this call, so the empty string checked next was written by the refusal itself.
    EXPECT_FALSE(AttackSpoofedView(A(asset), ATTACK_MODE_READ, 30, U(attacker), &reasons, &level, &cost, text,
                                   sizeof text));
    EXPECT_STREQ(text, "");
    ASSERT_TRUE(AttackSpoofedView(A(asset), ATTACK_MODE_READ, 31, U(attacker), &reasons, &level, &cost, text,
                                  sizeof text));
    EXPECT_STREQ(text, "gave Rita a spoofed view of Plans and Rita posted secrets at that site.  Rita did not require "
                       "SSL to Browse Plans.\n");
    // A read hands back the level it was given and leaves the cost at its starting -1.
    EXPECT_EQ(level, 31);
    EXPECT_EQ(cost, -1);
    EXPECT_EQ(reasons, 0u);
}

TEST_F(SpoofedView, ModeSixteenTakesTheGoalsIntegrityMotiveAndCost)
{
    uint64_t reasons = 0;
    int level = -1, cost = -1;
    char text[ATTACK_REASON_SIZE];
    // The level passed in is -1, which a read would refuse; in this mode the goal's motive is
    // measured instead and overwrites it.
    ASSERT_TRUE(AttackSpoofedView(A(asset), ATTACK_MODE_SPOOF, -1, U(attacker), &reasons, &level, &cost, text,
                                  sizeof text));
    EXPECT_STREQ(text, "gave Rita a spoofed view of Plans.  Rita did not require SSL to Browse Plans.\n");
    EXPECT_EQ(level, 70);
    EXPECT_EQ(cost, 900);
    // A goal whose integrity is worth 30 or less is passed over.
    G(goal)->IntegrityMotive = 30;
    EXPECT_FALSE(AttackSpoofedView(A(asset), ATTACK_MODE_SPOOF, -1, U(attacker), &reasons, &level, &cost, text,
                                   sizeof text));
    // So is a user who failed the goal.
    G(goal)->IntegrityMotive = 70;
    // The motive is back at 70, which passed above, so the failed goal alone explains the refusal.
    IDSetAdd(U(reader)->failedGoals, goal);
    EXPECT_FALSE(AttackSpoofedView(A(asset), ATTACK_MODE_SPOOF, -1, U(attacker), &reasons, &level, &cost, text,
                                   sizeof text));
}

// --- e-mail spoofing

class EmailSpoof : public LaterAvenues {
protected:
    void SetUp() override
    {
        LaterAvenues::SetUp();
        ann = Insider("Ann");
        bob = Insider("Bob");
        mailServer = Server("Mail1", ann);
        ComputerAddSoftware(C(mailServer), ProductOfType(mailServer, EMAIL_SERVER_TYPE));
        deskB = Server("DeskB", bob);
        mail = Target("Memo", mailServer, ann, 3, 500, 90);
        send = Goal("Send Memo", {mail}, {ann});
        // Ann's sending goal gets access mode 3 explicitly, while Bob's receiving goal keeps what
        // the helper gave it. The tests then vary Bob's goal, since his checks on the signature
        // decide the outcome.
        AssetGoalSetAccessMode(G(send), mail, 3, false);
        AssetGoalAddFiltered(G(send), mail, EMAIL_SERVER_TYPE);
        receive = Goal("Read Memo", {mail}, {bob});
        AssetGoalAddFiltered(G(receive), mail, EMAIL_SERVER_TYPE);
        Internet();
    }
    int ann = -1, bob = -1, mailServer = -1, deskB = -1, mail = -1, send = -1, receive = -1;
};

TEST_F(EmailSpoof, AnUnsignedEmailReachedFromTheInternetIsSpoofed)
{
    char text[ATTACK_REASON_SIZE];
    uint64_t reasons = 0;
    struct Refusal {
        const char *what;
        int mode, level;
    } refusals[] = {{"a read", 1, 90}, {"a level of 20", 2, 20}};
    // Each row spoils one value and keeps the other acceptable: mode 1 comes with level 90, and
    // level 20 with mode 2. Mode 2 with level 90 succeeds further down.
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.what);
        EXPECT_FALSE(AttackEmailSpoof(A(mail), r.mode, r.level, U(attacker), &reasons, text, sizeof text));
    }
    // The flag is set for one call and cleared again. The same arguments then succeed, which pins
    // the refusal on the move.
    A(mail)->moveInProgress = 1;
    EXPECT_FALSE(AttackEmailSpoof(A(mail), 2, 90, U(attacker), &reasons, text, sizeof text));
    A(mail)->moveInProgress = 0;
    ASSERT_TRUE(AttackEmailSpoof(A(mail), 2, 90, U(attacker), &reasons, text, sizeof text));
    EXPECT_STREQ(text, "spoofed Bob with a bogus version of Memo, user did not authenticate email signature.");
    // The reason bits tested here lie in the upper half of the 64-bit word: 0x200 shifted by 32 is
    // bit 41. The ull suffix matters, as shifting a 32-bit int by 32 is undefined.
    EXPECT_TRUE(reasons & (0x200ull << 32));
    // Cleared so that the bit checked below must come from the next call and not from the one
    // before.
    reasons = 0;
    G(receive)->selfSignedAccepted = 1;
    ASSERT_TRUE(AttackEmailSpoof(A(mail), 2, 90, U(attacker), &reasons, text, sizeof text));
    EXPECT_STREQ(text, "spoofed Bob with a bogus version of Memo, user authenticated email, but did not authenticate "
                       "certificate used to sign the email.");
    EXPECT_TRUE(reasons & (0x10000ull << 32));
    // A receiver who failed the goal is not fooled, nor is a validated
    // signature without a misused key.
    IDSetAdd(U(bob)->failedGoals, receive);
    EXPECT_FALSE(AttackEmailSpoof(A(mail), 2, 90, U(attacker), &reasons, text, sizeof text));
    // The failed goal is removed before the signature setting changes, so that the last refusal
    // has a single cause.
    IDSetClear(U(bob)->failedGoals);
    // selfSignedAccepted is still 1 at this point, so the case also shows that signedEmail
    // outweighs it.
    G(receive)->signedEmail = 1;
    EXPECT_FALSE(AttackEmailSpoof(A(mail), 2, 90, U(attacker), &reasons, text, sizeof text));
}

TEST_F(EmailSpoof, ASigningCardThatAlsoServesTLSIsMisused)
{
    char text[ATTACK_REASON_SIZE];
    uint64_t reasons = 0;
    // With this set the plain spoof is refused, as the test above ends by showing. A success below
    // must therefore come from the misused key.
    G(receive)->signedEmail = 1;
    // Ann signs with her card and works on a web goal at the same desk.
    int web = Goal("Browse", {PlacedAsset("Site", deskB)}, {ann});
    // The site lies on Bob's desk, but Ann's usage, her e-mail profile and her browser are all on
    // Mail1, the computer the expected text names.
    ComputerAddAssetUsage(C(mailServer), ann, web);
    PKIApp *profile = EmailProfileCreate(mailServer, ann);
    // Both programs use a card, and the index tells which certificate. Profile 0 against browser 1
    // is refused; once the browser is also 0, the TLS key is the signing key and the spoof
    // succeeds.
    profile->useCard = 1;
    profile->index = 0;
    PKIApp *browser = ClientPKIAppAdd(mailServer);
    browser->softwareType = 21;
    browser->User = ann;
    IDSetAdd(browser->goal, web);
    browser->useCard = 1;
    browser->index = 1;
    // A browser with another certificate misuses nothing.
    EXPECT_FALSE(AttackEmailSpoof(A(mail), 2, 90, U(attacker), &reasons, text, sizeof text));
    browser->index = 0;
    ASSERT_TRUE(AttackEmailSpoof(A(mail), 2, 90, U(attacker), &reasons, text, sizeof text));
    EXPECT_STREQ(text, "created a bogus version of Memo because Ann's TLS on Mail1 uses Ann's signing key, which was "
                       "utilized to sign the bogus email. ");
    EXPECT_TRUE(reasons & (0x100000ull << 32));
    // A client without a type of its own is passed over.
    reasons = 0;
    // Index, user and goal stay as in the successful call, so the changed type alone brings the
    // refusal.
    browser->softwareType = 39;
    EXPECT_FALSE(AttackEmailSpoof(A(mail), 2, 90, U(attacker), &reasons, text, sizeof text));
}

// --- certificate authorities

// The catalogue has no product of the service type: a product of the
// operating system plays it for the length of a test.
class ProductAsType {
public:
    // Takes the first product available for the computer's operating system whose type is below 29
    // and which no living instance holds, then overwrites its type in the shared catalogue. The id
    // stays -1 if none is found, so tests assert on it before installing the product.
    ProductAsType(int computerId, int type)
    {
        OSRow *os = ComputerGetOS(C(computerId));
        for (int i = 0; i < softwareCount && id < 0; i++)
            if (IDSetIsMember(os->availSoftwareSet, i) && SoftwareGetById(i)->SoftwareType < 29 &&
                !Used(i))
                id = i;
        if (id >= 0) {
            saved = SoftwareGetById(id)->SoftwareType;
            SoftwareGetById(id)->SoftwareType = type;
            taken.push_back(id);
        }
    }
    // Puts the catalogue's type back. As a destructor it also runs when a failed ASSERT returns
    // early from the test.
    ~ProductAsType()
    {
        if (id >= 0)
            SoftwareGetById(id)->SoftwareType = saved;
        taken.clear();
    }
    int id = -1;

private:
    // Products already turned into type 29 or 30 fail the constructor's type test anyway; this
    // list matters when the type played is below 29.
    static bool Used(int i)
    {
        for (int t : taken)
            if (t == i)
                return true;
        return false;
    }
    static Computer *C(int id) { return ComputerGetById(id); }
    int saved = 0;
    static std::vector<int> taken;
};
std::vector<int> ProductAsType::taken;

TEST_F(LaterAvenues, AReachedCertificateAuthorityKeepsItsCompromiseAndTheAssetComesBack)
{
    int owner = Insider("Alice");
    int home = Server("Server1", owner);
    int asset = Target("Plans", home, owner, 3, 500, 90);
    int ca = Server("CA1");
    ProductAsType authority(ca, 29);
    ASSERT_GE(authority.id, 0);
    ComputerAddSoftware(C(ca), authority.id);
    C(ca)->caCompromise = 0x77;
    // Both calls must leave this 0x3 as it is: what the attack finds is written to the authority's
    // caCompromise, not to the caller's reasons.
    uint64_t reasons = 0x3;
    // Without a way in the CA's old words are cleared.
    EXPECT_FALSE(AttackViaCA(A(asset), ATTACK_MODE_MODIFY, 600, U(attacker), false, &reasons));
    EXPECT_EQ(C(ca)->caCompromise, 0u);
    // The Internet is the one thing added between two identical calls, so it is what opens the way
    // to the authority.
    Internet();
    ASSERT_TRUE(AttackViaCA(A(asset), ATTACK_MODE_MODIFY, 600, U(attacker), false, &reasons));
    EXPECT_NE(C(ca)->caCompromise, 0u);
    EXPECT_EQ(reasons, 0x3u);
    // The asset's own computer id and the two computers' asset sets record its place separately.
    // All are checked, since a move undone by half would leave them disagreeing.
    EXPECT_EQ(A(asset)->computerId, home);
    EXPECT_TRUE(IDSetIsMember(C(home)->assets, asset));
    EXPECT_FALSE(IDSetIsMember(C(ca)->assets, asset));
    EXPECT_EQ(A(asset)->moveInProgress, 0);
    EXPECT_EQ(Bookings(asset, 19), 0);
}

// --- identity stores

TEST_F(LaterAvenues, NoIdentityStoreWithoutACardReadingDoorAndAnIssuer)
{
    int owner = Insider("Alice");
    int issuer = Server("Issuer", owner);
    // Both instances live at once on one computer and must hold different products, one playing
    // type 29 and the other type 30.
    ProductAsType authority(issuer, 29), minter(issuer, 30);
    ASSERT_GE(authority.id, 0);
    ASSERT_GE(minter.id, 0);
    ComputerAddSoftware(C(issuer), authority.id);
    ComputerAddSoftware(C(issuer), minter.id);
    // This settles that an issuer exists, so the missing store below cannot be blamed on the lack
    // of one.
    ASSERT_EQ(ComputerFindCardIssuer(), issuer);
    int store = PlacedAsset("Identities", issuer);
    int g = Goal("Mint Cards", {store}, {owner});
    IDSetAdd(G(g)->SoftwareType, 30);
    ComputerAddAssetUsage(C(issuer), owner, g);
    // The main zone's door reads no cards.
    EXPECT_EQ(IdentityStoreAssetFind(), -2);
    // The count is compared with its value just before the call, so the test does not rely on it
    // starting at zero.
    int before = AttackCount;
    AttackIdentityStore(ATTACK_NO_STRENGTH);
    EXPECT_EQ(AttackCount, before);
}

}  // namespace
