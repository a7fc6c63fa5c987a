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
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"

static void *FilterAlloc(size_t size) { return GameAlloc(size); }
static void FilterFree(void *address) { memFree(address); }

struct PendingFilter {
    FilterEntry entry;
    bool haveRule;
    FilterRule rule;
    bool haveException;
    FilterException exception;
    bool bothDirections;           // "BlockBothDirections": a second, outbound rule
};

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
    f->haveException = false;
    if (!f->haveRule)
        return;     // an exception before any rule has nothing to apply to
    if (!f->rule.exceptions)
        f->rule.exceptions = DSListCreate(FilterAlloc, FilterFree);
    DSListAppend(f->rule.exceptions, DSListNewNodeCopy(f->rule.exceptions, &f->exception, sizeof f->exception));
}

static void CommitRule(PendingFilter *f)
{
    CommitException(f);
    if (!f->haveRule)
        return;
    f->haveRule = false;
    if (!f->entry.rules)
        f->entry.rules = DSListCreate(FilterAlloc, FilterFree);
    DSListAppend(f->entry.rules, DSListNewNodeCopy(f->entry.rules, &f->rule, sizeof f->rule));
}

int FilterRead(TextReader *r)
{
    PendingFilter f;
    memset(&f, 0, sizeof f);
    f.entry.networkId = INVALID_ID;
    int deviceId = -1;
    bool drop = false;
    int result = 0;
    if (!NextKey(r))
        return -1;
    while (!TokenIsEnd(sdfToken)) {
        char text[VALUE_TEXT_SIZE];
        bool isKey = true;
        if (TextEqualsNoCase(sdfToken, "ComponentDevice:")) {
            if (!ReadTextValue(text, r, sdfToken, 1)) {
                result = -1;
                break;
            }
            deviceId = DeviceFind(text);
            memset(&f, 0, sizeof f);
            f.entry.networkId = INVALID_ID;
            drop = false;
            if (deviceId < 0) {
                debugPrint("FilterRead Error: cannot find device specified [%s]\n", text);
                ReportCounted("FilterRead Error: cannot find device specified", text);
                drop = true;
            }
        } else if (TextEqualsNoCase(sdfToken, "Direction:")) {
            if (!ReadTextValue(text, r, sdfToken, 1)) {
                result = -1;
                break;
            }
            f.bothDirections = false;
            if (TextEqualsNoCase(text, "To") || TextEqualsNoCase(text, "BlockIn") ||
                TextEqualsNoCase(text, "BlockBothDirections")) {
                f.entry.direction = FILTER_INBOUND;
                f.bothDirections = TextEqualsNoCase(text, "BlockBothDirections");
            } else if (TextEqualsNoCase(text, "From") || TextEqualsNoCase(text, "BlockOut")) {
                f.entry.direction = FILTER_OUTBOUND;
            } else {
                // A scenario typo: listed, and the filter is not made.
                debugPrint("FilterRead Error: Unknown direction %s\n", text);
                ReportCounted("FilterRead Error: unknown direction", text);
                drop = true;
            }
        } else if (TextEqualsNoCase(sdfToken, "internalIP:")) {
            if (!ReadTextValue(text, r, sdfToken, 1)) {
                result = -1;
                break;
            }
            if (IsTrueText(text))
                f.entry.internalIP = 1;
        } else if (TextEqualsNoCase(sdfToken, "SoftwareType:")) {
            if (!ReadTextValue(text, r, sdfToken, 1)) {
                result = -1;
                break;
            }
            CommitRule(&f);
            int type = SoftwareTypeFind(text);
            if (type == INVALID_ID) {
                ReportCounted("FilterRead Error: unknown software type", text);
            } else {
                memset(&f.rule, 0, sizeof f.rule);
                f.rule.type = type;
                f.haveRule = true;
            }
        } else if (TextEqualsNoCase(sdfToken, "DomainException:") || TextEqualsNoCase(sdfToken, "HostException:")) {
            int kind = TextEqualsNoCase(sdfToken, "DomainException:") ? FILTER_EXCEPTION_DOMAIN : FILTER_EXCEPTION_HOST;
            if (!ReadTextValue(text, r, sdfToken, 1)) {
                result = -1;
                break;
            }
            CommitException(&f);
            memset(&f.exception, 0, sizeof f.exception);
            f.exception.kind = kind;
            CopyText(f.exception.name, sizeof f.exception.name, text);
            f.haveException = true;
        } else if (TextEqualsNoCase(sdfToken, "BlockJustThis:")) {
            if (!ReadTextValue(text, r, sdfToken, 1)) {
                result = -1;
                break;
            }
            if (f.haveException)
                f.exception.blockJustThis = IsTrueText(text) ? 1 : 0;
        } else if (TextEqualsNoCase(sdfToken, "NetworkAppliedTo:")) {
            if (!ReadTextValue(text, r, sdfToken, 1)) {
                result = -1;
                break;
            }
            int network = NetworkFind(text);
            if (network < 0) {
                debugPrint("FilterRead Error: cannot find network specified [%s]\n", text);
                ReportCounted("FilterRead Error: cannot find network specified", text);
                drop = true;
            }
            f.entry.networkId = network < 0 ? INVALID_ID : network;
            CommitRule(&f);
        } else {
            isKey = false;
        }
        if (!isKey && !SkipValue(r)) {
            result = -1;
            break;
        }
    }
    // A filter of a device that exists and a network that exists joins the
    // device's list, also when the text ended after the device was named.
    if (deviceId >= 0 && !drop && f.entry.networkId != INVALID_ID) {
        Device *device = DeviceGetById(deviceId);
        if (!device->filterRules)
            device->filterRules = DSListCreate(FilterAlloc, FilterFree);
        DSListAppend(device->filterRules, DSListNewNodeCopy(device->filterRules, &f.entry, sizeof f.entry));
        if (f.bothDirections) {
            FilterEntry outbound = CopyEntry(f.entry);
            outbound.direction = FILTER_OUTBOUND;
            DSListAppend(device->filterRules, DSListNewNodeCopy(device->filterRules, &outbound, sizeof outbound));
        }
    }
    return result;
}
