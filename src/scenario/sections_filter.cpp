// The FILTER section: one application filter of a filtering device.
#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "base/dslist.h"
#include "base/mem.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/network.h"
#include "model/software.h"
#include "scenario/filter_section.h"
#include "scenario/parse_errors.h"
#include "scenario/section_handlers.h"
#include "scenario/section_helpers.h"
#include "scenario/section_tables.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"

// Builds a device's filter from a FILTER section and adds it to that device's list.
// ReadSectionFields calls a reader for a known key, and the readers share a FilterRecord in which
// exceptions gather under an open rule and rules under an open entry. A rule or exception is
// stored only when a later key starts the next one or closes the rules, so keys must come in the
// table's order. FilterRead then hands the finished entry to the device, once or, for both
// directions, twice.
static void *FilterAlloc(size_t size) { return GameAlloc(size); }
static void FilterFree(void *address) { memFree(address); }

// The filter under construction. The rule and exception are the ones still open and count only
// while their have flags are set; once stored in a list they are copies.
struct PendingFilter {
    FilterEntry entry;
    bool haveRule;
    FilterRule rule;
    bool haveException;
    FilterException exception;
    bool bothDirections;           // "BlockBothDirections": a second, outbound rule
};

// A null list stays null, so a filter without rules copies as just that. Nodes are copied byte for
// byte, so pointers inside them still lead to the source's lists until the caller replaces them.
static DSList *CopyList(DSList *from, size_t size)
{
    if (!from)
        return nullptr;
    DSList *to = DSListCreate(FilterAlloc, FilterFree);
    for (void *node = DSListFirst(from); node; node = DSListNext(node))
        DSListAppend(to, DSListNewNodeCopy(to, node, size));
    return to;
}

// The same blocked types and exceptions in lists of the copy's own.
static FilterEntry CopyEntry(const FilterEntry &entry)
{
    // The assignment shares the rules list with the source; the next lines replace it, then each
    // rule's exceptions. Stopping after the rules would leave two filters holding the same
    // exception lists.
    FilterEntry copy = entry;
    copy.rules = CopyList(entry.rules, sizeof(FilterRule));
    if (copy.rules)
        for (FilterRule *rule = (FilterRule *)DSListFirst(copy.rules); rule; rule = (FilterRule *)DSListNext(rule))
            rule->exceptions = CopyList(rule->exceptions, sizeof(FilterException));
    return copy;
}

static void CommitException(PendingFilter *f)
{
    if (!f->haveException)
        return;
    // Cleared before the rule test, so an exception without a rule is dropped for good and can't
    // attach itself to the next rule.
    f->haveException = false;
    if (!f->haveRule)
        return;     // an exception before any rule has nothing to apply to
    if (!f->rule.exceptions)
        f->rule.exceptions = DSListCreate(FilterAlloc, FilterFree);
    DSListAppend(f->rule.exceptions, DSListNewNodeCopy(f->rule.exceptions, &f->exception, sizeof f->exception));
}

static void CommitRule(PendingFilter *f)
{
    // The open exception has to go in first: the node made below copies the rule, exceptions
    // pointer included, and a list created after that would not reach it.
    CommitException(f);
    if (!f->haveRule)
        return;
    f->haveRule = false;
    if (!f->entry.rules)
        f->entry.rules = DSListCreate(FilterAlloc, FilterFree);
    DSListAppend(f->entry.rules, DSListNewNodeCopy(f->entry.rules, &f->rule, sizeof f->rule));
}

// What the block says so far: the pending filter, its device and whether
// a name in it was unknown.
struct FilterRecord {
    PendingFilter f;
    int deviceId;                  // -1 none
    bool drop;
};

// A new device starts the filter again.
static FIELD_READER(ReadFilterDevice)
{
    FilterRecord *fr = (FilterRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    fr->deviceId = DeviceFind(text);
    // Whatever was read before this key is lost, so the device has to come first. The network is
    // set apart from the memset because zero counts as a found network.
    memset(&fr->f, 0, sizeof fr->f);
    fr->f.entry.networkId = INVALID_ID;
    fr->drop = false;
    if (fr->deviceId < 0) {
        debugPrint("FilterRead Error: cannot find device specified [%s]\n", text);
        ReportCounted("FilterRead Error: cannot find device specified", text);
        fr->drop = true;
    }
    return true;
}

static FIELD_READER(ReadFilterDirection)
{
    FilterRecord *fr = (FilterRecord *)record;
    PendingFilter *f = &fr->f;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    // Cleared first, so a repeated key with a single direction undoes an earlier
    // BlockBothDirections.
    f->bothDirections = false;
    if (TextEqualsNoCase(text, "To") || TextEqualsNoCase(text, "BlockIn") ||
        TextEqualsNoCase(text, "BlockBothDirections")) {
        f->entry.direction = FILTER_INBOUND;
        // The entry itself is the inbound half; FilterRead adds the outbound one when this is set.
        f->bothDirections = TextEqualsNoCase(text, "BlockBothDirections");
    } else if (TextEqualsNoCase(text, "From") || TextEqualsNoCase(text, "BlockOut")) {
        f->entry.direction = FILTER_OUTBOUND;
    } else {
        // A scenario typo: listed, and the filter is not made.
        debugPrint("FilterRead Error: Unknown direction %s\n", text);
        ReportCounted("FilterRead Error: unknown direction", text);
        fr->drop = true;
    }
    return true;
}

// Each type starts a rule; the rule before it is complete.
static FIELD_READER(ReadFilterType)
{
    PendingFilter *f = &((FilterRecord *)record)->f;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    CommitRule(f);
    int type = SoftwareTypeFind(text);
    // No rule is opened here, so haveRule stays false after CommitRule and the exceptions that
    // follow are dropped, while the filter itself is still made.
    if (type == INVALID_ID) {
        ReportCounted("FilterRead Error: unknown software type", text);
    } else {
        // This also drops the exceptions pointer, which now belongs to the stored rule; otherwise
        // the new rule would add to the old rule's list.
        memset(&f->rule, 0, sizeof f->rule);
        f->rule.type = type;
        f->haveRule = true;
    }
    return true;
}

// "DomainException:" and "HostException:": an exception of the rule.
static FIELD_READER(ReadFilterException)
{
    PendingFilter *f = &((FilterRecord *)record)->f;
    int kind = TextEqualsNoCase(row->key, "DomainException:") ? FILTER_EXCEPTION_DOMAIN : FILTER_EXCEPTION_HOST;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    // The new exception stays open rather than going into the list at once, so a BlockJustThis key
    // after it can still set its flag.
    CommitException(f);
    memset(&f->exception, 0, sizeof f->exception);
    f->exception.kind = kind;
    CopyText(f->exception.name, sizeof f->exception.name, text);
    f->haveException = true;
    return true;
}

static FIELD_READER(ReadBlockJustThis)
{
    PendingFilter *f = &((FilterRecord *)record)->f;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    // The value belongs to the exception just before it; with none open it is read and ignored.
    if (f->haveException)
        f->exception.blockJustThis = IsTrueText(text) ? 1 : 0;
    return true;
}

// The network completes the rules.
static FIELD_READER(ReadFilterNetwork)
{
    FilterRecord *fr = (FilterRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    int network = NetworkFind(text);
    if (network < 0) {
        debugPrint("FilterRead Error: cannot find network specified [%s]\n", text);
        ReportCounted("FilterRead Error: cannot find network specified", text);
        fr->drop = true;
    }
    fr->f.entry.networkId = network < 0 ? INVALID_ID : network;
    CommitRule(&fr->f);
    return true;
}

// The keys in the order a saved game writes them (for a device's filter
// entry); the rules and their exceptions are the type row's lines.
static const SectionField kFilterFields[] = {
    {.key = "ComponentDevice:", .read = READ_OWN, .write = WRITE_ALWAYS, .own = ReadFilterDevice,
     .value = FilterDeviceValue},
    {.key = "Direction:", .read = READ_OWN, .write = WRITE_ALWAYS, .own = ReadFilterDirection,
     .value = FilterDirectionValue},
    {.key = "InternalIP:", .read = READ_TEXT, .keep = KEEP_SET_TRUE, .write = WRITE_IF_SET,
     .into = FIELD_OF(FilterRecord, f.entry.internalIP), .value = FilterInternalValue, .indent = "    "},
    {.key = "SoftwareType:", .read = READ_OWN, .write = WRITE_OWN, .own = ReadFilterType,
     .writer = WriteFilterRules, .indent = "\t"},
    {.key = "DomainException:", .read = READ_OWN, .own = ReadFilterException, .indent = "\t\t"},
    {.key = "HostException:", .read = READ_OWN, .own = ReadFilterException, .indent = "\t\t"},
    {.key = "BlockJustThis:", .read = READ_OWN, .own = ReadBlockJustThis, .indent = "\t\t"},
    {.key = "NetworkAppliedTo:", .read = READ_OWN, .write = WRITE_ALWAYS, .own = ReadFilterNetwork,
     .value = FilterNetworkValue},
};

const SectionTable kFilterTable = {
    .name = "FILTER:",
    SECTION_ROWS(kFilterFields),
    .indent = "     ",
    .unknown = UNKNOWN_SKIP_VALUE,
};

int FilterRead(TextReader *r)
{
    FilterRecord fr;
    memset(&fr, 0, sizeof fr);
    fr.f.entry.networkId = INVALID_ID;
    fr.deviceId = -1;
    int result = ReadSectionFields(r, &kFilterTable, &fr) ? 0 : -1;
    // A filter of a device that exists and a network that exists joins the
    // device's list, also when the text ended after the device was named.
    PendingFilter &f = fr.f;
    // The result of the reading isn't tested, but a text that breaks off before a known network
    // still has INVALID_ID here and adds nothing.
    if (fr.deviceId >= 0 && !fr.drop && f.entry.networkId != INVALID_ID) {
        Device *device = DeviceGetById(fr.deviceId);
        if (!device->filterRules)
            device->filterRules = DSListCreate(FilterAlloc, FilterFree);
        DSListAppend(device->filterRules, DSListNewNodeCopy(device->filterRules, &f.entry, sizeof f.entry));
        if (f.bothDirections) {
            // A deep copy, because both entries stay in the device's list and need lists of their
            // own. A BlockBothDirections filter with two rules becomes two entries of two rules
            // each, inbound first.
            FilterEntry outbound = CopyEntry(f.entry);
            outbound.direction = FILTER_OUTBOUND;
            DSListAppend(device->filterRules, DSListNewNodeCopy(device->filterRules, &outbound, sizeof outbound));
        }
    }
    return result;
}
