// The access decision between two network access entries.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "access_support.h"
#include "base/idset.h"
#include "model/access_matrix.h"
#include "model/asset.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/hardware.h"
#include "model/network.h"
#include "model/rights.h"
#include "sim/sim_pass.h"
#include "model_support.h"

using namespace accesstest;
using modeltest::ModelTest;

namespace {

enum {
    OS_POPULOS = 0,          // no labels
    OS_SECURE_SHADE = 6,     // labels, macStrength 950
    HW_DESKTOP = 0,
};

// Two computers A and B, each with an entry for network N; labels
// S1 < S2 < S3 (secrecy) and I1 < I2 (integrity); a user U.
class AccessTableTest : public ModelTest {
public:
    // Ids handed out anew by SetUp for each test. Labels are passed around as ids, and INVALID_ID
    // stands for no label.
    int S1, S2, S3, I1, I2, U, N;
    // Ids of the two computers, -1 until a test creates them. DecisionTable relies on that value
    // to skip the removal before its first row.
    int a = -1, b = -1;

    // The base SetUp and HardwareInit come before anything is created. The network must exist
    // before any call of NewComputer, which adds an entry for N.
    void SetUp() override
    {
        ModelTest::SetUp();
        HardwareInit();
        S1 = NewLabel(0, 1, "S1");
        S2 = NewLabel(0, 2, "S2");
        S3 = NewLabel(0, 3, "S3");
        I1 = NewLabel(1, 1, "I1");
        I2 = NewLabel(1, 2, "I2");
        U = NewUser("Una");
        N = NetworkGetId(NetworkCreate());
    }
    // Returns the id instead of the pointer, so callers look the computer up again when they need
    // it. The entry for N is left as ComputerAddNetworkAccess makes it; tests that need labels
    // overwrite it with Single or Range.
    int NewComputer(int os)
    {
        static const float angles[3] = {0, 0, 0};
        Computer *computer = ComputerCreate(os, HW_DESKTOP, 0, 0, 0, 0, 0, angles);
        int id = ComputerGetId(computer);
        ComputerAddNetworkAccess(computer, N);
        return id;
    }
    Computer *A() { return ComputerGetById(a); }
    Computer *B() { return ComputerGetById(b); }
    // The entry is looked up on each call from the current a, so a must already name a live
    // computer.
    Rights *EA() { return ComputerFindNetworkAccess(A(), N); }
    Rights *EB() { return ComputerFindNetworkAccess(B(), N); }
    // Puts an entry into a known state: rights cleared, the given connect type, and all six label
    // fields unset. Rights must therefore be granted after Reset, Single or Range, since an
    // earlier grant would be lost.
    static void Reset(Rights *e, int connectType)
    {
        RightsClear(e);
        e->connectType = connectType;
        e->secrecyLabel = e->integrityLabel = INVALID_ID;
        e->minSecrecyLabel = e->maxSecrecyLabel = INVALID_ID;
        e->minIntegrityLabel = e->maxIntegrityLabel = INVALID_ID;
    }
    // INVALID_ID for either argument leaves that kind of label unset, which is how the secrecy
    // only and integrity only rows are built.
    static void Single(Rights *e, int secrecy, int integrity)
    {
        Reset(e, CONNECT_SINGLE_LABEL);
        e->secrecyLabel = secrecy;
        e->integrityLabel = integrity;
    }
    // Sets secrecy bounds only; the integrity bounds stay unset from Reset. LabelHelpers depends
    // on this when it expects no integrity labels.
    static void Range(Rights *e, int minS, int maxS)
    {
        Reset(e, CONNECT_LABEL_RANGE);
        e->minSecrecyLabel = minS;
        e->maxSecrecyLabel = maxS;
    }
    // Places the asset on computer A, so a must be set first. Each label is applied only if given,
    // which allows an asset with none, one or both kinds.
    int NewAsset(int secrecy, int integrity)
    {
        Asset *asset = AssetCreate();
        int id = AssetGetId(asset);
        snprintf(asset->name, sizeof asset->name, "Asset%d", id);
        asset->computerId = a;
        if (secrecy != INVALID_ID)
            AssetSetClearance(AssetGetById(id), secrecy);
        if (integrity != INVALID_ID)
            AssetSetClearance(AssetGetById(id), integrity);
        return id;
    }
};

// Each row builds a fresh pair of computers, sets up their entries, and compares the result,
// reason and mode of one check.
TEST_F(AccessTableTest, DecisionTable)
{
    const int X = INVALID_ID;
    struct Row {
        const char *what;
        int osA, osB;
        // A function instead of ready data, because the entries do not exist while the table is
        // built. It runs once both computers of the row have been created.
        std::function<void(AccessTableTest *)> entries;
        int assetS, assetI, wanted;
        // In these rows mode tells which ends have labelled connect types: 0 neither, 1 only B, 2
        // both, 3 only A, and -1 when the two types cannot be paired. Result 2 always comes with
        // reason -1.
        int result, reason, mode;
    } rows[] = {
        {"rights only on both sides, a common user", OS_POPULOS, OS_POPULOS,
         [](AccessTableTest *t) {
             RightsSetUser(t->EA(), t->U, RIGHTS_READ);
             RightsSetUser(t->EB(), t->U, RIGHTS_READ | RIGHTS_WRITE);
         },
         X, X, RIGHTS_READ, 0, 0, 0},
        {"rights only, the user lacks the right on B", OS_POPULOS, OS_POPULOS,
         [](AccessTableTest *t) {
             // A grants only Read and B only Write, so no right is granted to U at both ends and
             // the request for Read fails.
             RightsSetUser(t->EA(), t->U, RIGHTS_READ);
             RightsSetUser(t->EB(), t->U, RIGHTS_WRITE);
         },
         X, X, RIGHTS_READ, 1, 2, 0},
        {"rights only on A, B enforces labels", OS_POPULOS, OS_SECURE_SHADE,
         [](AccessTableTest *t) {
             RightsSetUser(t->EA(), t->U, RIGHTS_READ);
             Single(t->EB(), t->S2, X);
             RightsSetUser(t->EB(), t->U, RIGHTS_READ);
         },
         X, X, RIGHTS_READ, 0, 0, 1},
        {"labels on A, rights only on B", OS_SECURE_SHADE, OS_POPULOS,
         [](AccessTableTest *t) { Single(t->EA(), t->S2, X); }, 2, X, RIGHTS_READ, 0, 0, 3},
        {"range against single", OS_SECURE_SHADE, OS_SECURE_SHADE,
         [](AccessTableTest *t) {
             // The asset's S2 lies within A's range and equals B's label, yet the check fails: the
             // connect types are compared before any label counts.
             Range(t->EA(), t->S1, t->S3);
             Single(t->EB(), t->S2, X);
         },
         2, X, RIGHTS_READ, 2, -1, -1},
        {"single secrecy, asset equal", OS_SECURE_SHADE, OS_SECURE_SHADE,
         [](AccessTableTest *t) {
             Single(t->EA(), t->S2, X);
             Single(t->EB(), t->S2, X);
         },
         2, X, RIGHTS_READ, 0, 0, 2},
        {"single secrecy, the lower of the two labels is common", OS_SECURE_SHADE, OS_SECURE_SHADE,
         [](AccessTableTest *t) {
             // The common label is S2, equal to the asset. Were S3 taken instead, the asset would
             // lie below it and a Read would give reason 2, as in the next row.
             Single(t->EA(), t->S3, X);
             Single(t->EB(), t->S2, X);
         },
         2, X, RIGHTS_READ, 0, 0, 2},
        // The label check passes an asset below the common label although
        // the rights it gives (Write, Control) lack Read: the reason says so.
        {"single secrecy, asset below, Read", OS_SECURE_SHADE, OS_SECURE_SHADE,
         [](AccessTableTest *t) {
             Single(t->EA(), t->S2, X);
             Single(t->EB(), t->S2, X);
         },
         1, X, RIGHTS_READ, 0, 2, 2},
        {"single secrecy, asset below, Write", OS_SECURE_SHADE, OS_SECURE_SHADE,
         [](AccessTableTest *t) {
             // Same labels as the row above, but the rights for an asset below include Write, so
             // the reason is 0.
             Single(t->EA(), t->S2, X);
             Single(t->EB(), t->S2, X);
         },
         1, X, RIGHTS_WRITE, 0, 0, 2},
        {"single secrecy, asset above, Read", OS_SECURE_SHADE, OS_SECURE_SHADE,
         [](AccessTableTest *t) {
             // An asset above the common label is refused for Read and Write alike; only the
             // reason differs, 1 here and 3 in the next row.
             Single(t->EA(), t->S2, X);
             Single(t->EB(), t->S2, X);
         },
         3, X, RIGHTS_READ, 1, 1, 2},
        {"single secrecy, asset above, Write", OS_SECURE_SHADE, OS_SECURE_SHADE,
         [](AccessTableTest *t) {
             Single(t->EA(), t->S2, X);
             Single(t->EB(), t->S2, X);
         },
         3, X, RIGHTS_WRITE, 1, 3, 2},
        {"ranges, asset inside", OS_SECURE_SHADE, OS_SECURE_SHADE,
         [](AccessTableTest *t) {
             // Inside the range every right is given, so asking for all of them at once passes.
             Range(t->EA(), t->S1, t->S3);
             Range(t->EB(), t->S1, t->S3);
         },
         2, X, RIGHTS_MASK_ALL, 0, 0, 2},
        {"ranges, asset above the top", OS_SECURE_SHADE, OS_SECURE_SHADE,
         [](AccessTableTest *t) {
             // The shared range is S1 to S2. The asset's S3 fits B's own range but exceeds the
             // shared top, so it is refused.
             Range(t->EA(), t->S1, t->S2);
             Range(t->EB(), t->S1, t->S3);
         },
         3, X, RIGHTS_READ, 1, 3, 2},
        {"ranges, asset below the bottom", OS_SECURE_SHADE, OS_SECURE_SHADE,
         [](AccessTableTest *t) {
             // Unlike a single label, a range refuses an asset that lies below it.
             Range(t->EA(), t->S2, t->S3);
             Range(t->EB(), t->S2, t->S3);
         },
         1, X, RIGHTS_READ, 1, 1, 2},
        {"ranges that do not overlap", OS_SECURE_SHADE, OS_SECURE_SHADE,
         [](AccessTableTest *t) {
             // The highest bottom is S2 and the lowest top is S1, so the shared range is empty.
             // Mode stays 2 because the connect types do match.
             Range(t->EA(), t->S1, t->S1);
             Range(t->EB(), t->S2, t->S3);
         },
         2, X, RIGHTS_READ, 2, -1, 2},
        {"both kinds, secrecy lower and integrity equal, Write", OS_SECURE_SHADE, OS_SECURE_SHADE,
         [](AccessTableTest *t) {
             // The rights of both kinds are intersected: secrecy below gives 6, integrity equal
             // gives 15, and 6 & 15 = 6 still holds Write.
             Single(t->EA(), t->S2, t->I2);
             Single(t->EB(), t->S2, t->I2);
         },
         1, 4, RIGHTS_WRITE, 0, 0, 2},
        {"both kinds, secrecy lower and integrity equal, Read", OS_SECURE_SHADE, OS_SECURE_SHADE,
         [](AccessTableTest *t) {
             // The same intersection, 6, lacks Read. With both kinds in play this changes the
             // result to 1, whereas with secrecy alone the result stays 0 and only the reason
             // shows it.
             Single(t->EA(), t->S2, t->I2);
             Single(t->EB(), t->S2, t->I2);
         },
         1, 4, RIGHTS_READ, 1, 2, 2},
        {"integrity only, asset below, Read", OS_SECURE_SHADE, OS_SECURE_SHADE,
         [](AccessTableTest *t) {
             // Integrity mirrors secrecy: an asset below gets 9, which holds Read but not Write.
             Single(t->EA(), X, t->I2);
             Single(t->EB(), X, t->I2);
         },
         X, 3, RIGHTS_READ, 0, 0, 2},
        {"integrity only, asset below, Write", OS_SECURE_SHADE, OS_SECURE_SHADE,
         [](AccessTableTest *t) {
             Single(t->EA(), X, t->I2);
             Single(t->EB(), X, t->I2);
         },
         X, 3, RIGHTS_WRITE, 0, 2, 2},
        {"integrity only, asset above", OS_SECURE_SHADE, OS_SECURE_SHADE,
         [](AccessTableTest *t) {
             Single(t->EA(), X, t->I1);
             Single(t->EB(), X, t->I1);
         },
         X, 4, RIGHTS_READ, 1, 3, 2},
        {"no labels at all on labelled entries", OS_SECURE_SHADE, OS_SECURE_SHADE,
         [](AccessTableTest *t) {
             // The connect types match, so mode is 2, but there is no common label of either kind
             // to compare the asset with.
             Single(t->EA(), X, X);
             Single(t->EB(), X, X);
         },
         2, X, RIGHTS_READ, 2, -1, 2},
        {"an unusable entry", OS_SECURE_SHADE, OS_SECURE_SHADE,
         [](AccessTableTest *t) {
             Single(t->EA(), t->S2, X);
             Reset(t->EB(), CONNECT_UNUSABLE);
         },
         2, X, RIGHTS_READ, 2, -1, -1},
    };
    // Asset label codes: 1..3 secrecy S1..S3, 3..4 integrity I1..I2.
    auto secrecyOf = [this](int code) { return code == 1 ? S1 : code == 2 ? S2 : code == 3 ? S3 : INVALID_ID; };
    // Code 3 means I1 here but S3 in the secrecy column, so the two columns must not share one
    // mapping.
    auto integrityOf = [this](int code) { return code == 3 ? I1 : code == 4 ? I2 : INVALID_ID; };

    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // Drops the previous row's pair, so that no entries carry over from row to row.
        if (a >= 0)
            ComputerRemove(a, false);
        if (b >= 0)
            ComputerRemove(b, false);
        a = NewComputer(r.osA);
        b = NewComputer(r.osB);
        r.entries(this);
        int asset = NewAsset(secrecyOf(r.assetS), integrityOf(r.assetI));
        // No row expects -9, so an output that the check leaves unwritten shows up as a failure.
        int reason = -9, mode = -9;
        EXPECT_EQ(AccessTableCheck(A(), B(), N, N, asset, r.wanted, &reason, &mode), r.result);
        EXPECT_EQ(reason, r.reason);
        EXPECT_EQ(mode, r.mode);
    }
}

// Within a pass the rights check keeps what a component's entry says while
// the pass's stamp holds. A change that moves the change counter is read at
// once; the temporary computer's entry, written afresh for every search
// without a move of the counter, is never kept.
TEST_F(AccessTableTest, RightsOnlyChecksFollowTheEntriesWithinAPass)
{
    b = NewComputer(OS_POPULOS);
    RightsSetUser(EB(), U, RIGHTS_READ);
    a = NewComputer(OS_POPULOS);
    // Only the entry on the from side changes between calls; B keeps granting Read to U. With no
    // asset given, the answer rests on the rights alone.
    auto check = [this](Computer *from) {
        int reason = -9, mode = -9;
        return AccessTableCheck(from, B(), N, N, INVALID_ID, RIGHTS_READ, &reason, &mode);
    };
    SimPassBegin();
    RightsSetUser(EA(), U, RIGHTS_READ);
    EXPECT_EQ(check(A()), ACCESS_ALLOWED);
    RightsRemoveUser(EA(), U);
    // Moved by hand after the entry is edited, so that the answer kept from the check before is
    // not used again.
    Enterprise.changeCounter++;
    EXPECT_EQ(check(A()), ACCESS_DENIED);
    RightsSetUser(EA(), U, RIGHTS_READ);
    Enterprise.changeCounter++;
    EXPECT_EQ(check(A()), ACCESS_ALLOWED);
    // The temporary computer: granted on its first search, not on its next.
    for (bool granted : {true, false, true}) {
        SCOPED_TRACE(granted);
        Computer *temporary = ComputerCreateTemporary(OS_POPULOS, HW_DESKTOP);
        int id = ComputerGetId(temporary);
        // The temporary computer is joined to the network as well as given an entry. Both are
        // undone before it is removed.
        IDSetAdd(temporary->networks, N);
        ComputerAddNetworkAccess(temporary, N);
        Rights *entry = ComputerFindNetworkAccess(temporary, N);
        ASSERT_NE(entry, nullptr);
        if (granted)
            RightsSetUser(entry, U, RIGHTS_READ);
        // The loop does not touch the change counter itself, so an answer kept from the previous
        // round would fail here as soon as granted flips.
        EXPECT_EQ(check(temporary), granted ? ACCESS_ALLOWED : ACCESS_DENIED);
        IDSetRemove(temporary->networks, N);
        ComputerRemoveNetworkAccess(temporary, N);
        ComputerRemove(id, false);
    }
    SimPassEnd();
}

TEST_F(AccessTableTest, MismatchedChannelsFlagTheRangeSideAndMissingEntriesAreUnusable)
{
    a = NewComputer(OS_SECURE_SHADE);
    b = NewComputer(OS_SECURE_SHADE);
    Single(EA(), S2, INVALID_ID);
    Range(EB(), S1, S3);
    // Single against range is a mismatch. The flag goes on B, the range side, and A must stay
    // clear of it.
    EXPECT_FALSE(accessTableCheckConnectTypes(A(), B(), N, N));
    EXPECT_TRUE(B()->problemFlags & ProblemHigh(PROBLEM_HIGH_MULTILEVEL_MISMATCH));
    EXPECT_FALSE(A()->problemFlags & ProblemHigh(PROBLEM_HIGH_MULTILEVEL_MISMATCH));

    int other = NetworkGetId(NetworkCreate());
    int reason = -9, mode = -9;
    // Neither computer has an entry for the second network. Reason and mode must be written as -1,
    // not left at -9.
    EXPECT_EQ(AccessTableCheck(A(), B(), N, other, INVALID_ID, RIGHTS_READ, &reason, &mode), ACCESS_UNUSABLE);
    EXPECT_EQ(reason, -1);
    EXPECT_EQ(mode, -1);
    // A new entry waits for its labels on a labelling OS; without labels
    // the entry is rights only.
    EXPECT_EQ(ComputerFindNetworkAccess(A(), other), nullptr);
    ComputerAddNetworkAccess(A(), other);
    EXPECT_EQ(ComputerFindNetworkAccess(A(), other)->connectType, CONNECT_UNUSABLE);
    int plain = NewComputer(OS_POPULOS);
    EXPECT_EQ(ComputerFindNetworkAccess(ComputerGetById(plain), N)->connectType, CONNECT_RIGHTS_ONLY);
}

TEST_F(AccessTableTest, LabelHelpers)
{
    Rights ea, eb;
    // Entries on the stack must be initialised before Range or Single clears them, and are
    // released with RightsFree below.
    RightsInit(&ea, N, RIGHTS_OWNER_NETWORK, 0);
    RightsInit(&eb, N, RIGHTS_OWNER_NETWORK, 1);
    Range(&ea, S1, S3);
    Range(&eb, S2, S3);
    int high, low;
    // The result is the overlap: S1 to S3 with S2 to S3 gives high S3 and low S2. A null second
    // entry, as below, leaves the first range as it is, so low returns to S1.
    EXPECT_TRUE(accessTableGetLabelRange(&ea, 0, &eb, &high, &low));
    EXPECT_EQ(high, S3);
    EXPECT_EQ(low, S2);
    EXPECT_TRUE(accessTableGetLabelRange(&ea, 0, nullptr, &high, &low));
    EXPECT_EQ(low, S1);
    EXPECT_FALSE(accessTableGetLabelRange(nullptr, 0, nullptr, &high, &low));
    EXPECT_EQ(high, INVALID_ID);

    // Starts as true so that the false expected next proves the call wrote it. It turns true again
    // when only one entry is present.
    bool oneEnd = true;
    EXPECT_TRUE(accessTableHasLabels(&ea, &eb, CONNECT_LABEL_RANGE, 0, &oneEnd));
    EXPECT_FALSE(oneEnd);
    EXPECT_TRUE(accessTableHasLabels(&ea, nullptr, CONNECT_LABEL_RANGE, 0, &oneEnd));
    EXPECT_TRUE(oneEnd);
    EXPECT_FALSE(accessTableHasLabels(&ea, &eb, CONNECT_LABEL_RANGE, 1, &oneEnd));

    int label;
    Single(&ea, S3, INVALID_ID);
    Single(&eb, S1, INVALID_ID);
    EXPECT_TRUE(accessTableGetSingleLabel(0, &ea, &eb, &label));
    EXPECT_EQ(label, S1);
    Single(&eb, I1, INVALID_ID);   // a label of the wrong type is not comparable
    EXPECT_FALSE(accessTableGetSingleLabel(0, &ea, &eb, &label));
    // A failed call resets the output, so the S1 from the successful call does not linger.
    EXPECT_EQ(label, INVALID_ID);

    // Rights by clearance: single labels and ranges give opposite rights
    // for an asset below.
    EXPECT_EQ(accessTableGetRightsByClearance(0, S1, S2, INVALID_ID, INVALID_ID), 6);
    // The first argument selects the comparison: 0 uses the single label in the third place, 1
    // uses the bounds in the last two. Secrecy above gives 9, exactly the rights missing from the
    // 6 for below.
    EXPECT_EQ(accessTableGetRightsByClearance(0, S3, S2, INVALID_ID, INVALID_ID), 9);
    EXPECT_EQ(accessTableGetRightsByClearance(0, I1, I2, INVALID_ID, INVALID_ID), 9);
    EXPECT_EQ(accessTableGetRightsByClearance(0, I2, I2, INVALID_ID, INVALID_ID), 15);
    // Labels of different kinds give no rights in the single form, while the range form stops with
    // an error, as checked at the end.
    EXPECT_EQ(accessTableGetRightsByClearance(0, I1, S2, INVALID_ID, INVALID_ID), 0);
    // S1 lies below the range S2 to S3 and gives 9, where a single S2 gave 6. The bounds belong to
    // the range, so S2 itself gives 15.
    EXPECT_EQ(accessTableGetRightsByClearance(1, S1, INVALID_ID, S2, S3), 9);
    EXPECT_EQ(accessTableGetRightsByClearance(1, S2, INVALID_ID, S2, S3), 15);
    RightsFree(&ea);
    RightsFree(&eb);

    // A label type other than 0 or 1 must stop with an error. CrashText returns the error text for
    // the checks that follow.
    std::string crash = modeltest::CrashText([] { accessTableGetSingleLabel(2, nullptr, nullptr, nullptr); });
    EXPECT_NE(crash.find("Error: 0"), std::string::npos);
    EXPECT_NE(crash.find("game\\accessTable"), std::string::npos);
    crash = modeltest::CrashText([this] { accessTableGetRightsByClearance(1, I1, INVALID_ID, S1, S2); });
    EXPECT_NE(crash.find("cmpResult != INVALID_CLEARANCE_CMP"), std::string::npos);
}

}  // namespace
