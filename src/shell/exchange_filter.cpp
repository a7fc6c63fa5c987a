// The application filter dialog's files: the filter start file with its
// companion, the finish file read back into the device's rules, and the
// rule blocks the event log's filter event shares with the start file.
#include <cstring>

#include "base/dslist.h"
#include "base/mem.h"
#include "base/textstr.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/network.h"
#include "model/software.h"
#include "scenario/filter_section.h"
#include "base/event_log.h"
#include "shell/exchange_common.h"
#include "shell/exchange_files.h"
#include "shell/exchange_paths.h"
#include "shell/filter_exchange.h"

namespace {

// Keeps a device's filter rules in step with the dialog. The rules are lists within lists: a
// device has denial entries, an entry has service rules, and a rule has exceptions. Writing walks
// the three levels into nested elements; reading frees the old tree and builds a new one from the
// inside out, with these two functions as the allocator pair of each new list. The answer has to
// pass its check before the old rules are freed.
void *FilterAlloc(size_t size) { return GameAlloc(size); }
void FilterFree(void *address) { memFree(address); }

// Frees the inner lists before the nodes that point to them, since the pointers are lost once a
// node is gone. The device's outer list itself stays, now empty, and ReadDenial appends to it
// again.
void FreeRules(Device *device)
{
    if (!device->filterRules)
        return;
    for (FilterEntry *e = (FilterEntry *)DSListFirst(device->filterRules); e; e = (FilterEntry *)DSListNext(e)) {
        if (!e->rules)
            continue;
        for (FilterRule *r = (FilterRule *)DSListFirst(e->rules); r; r = (FilterRule *)DSListNext(r))
            DSListDestroy(r->exceptions);
        DSListDestroy(e->rules);
    }
    DSListRemoveAll(device->filterRules);
}

// Builds one rule in a local record and appends a copy of it to the entry. The copy takes over the
// pointer to the exception list, so the local record must not free it.
void ReadService(const char *text, FilterEntry *entry)
{
    FilterRule rule;
    // Zeroing makes the exception pointer null, which the loop below takes to mean that no list
    // has been created yet.
    memset(&rule, 0, sizeof rule);
    char name[FILTER_NAME_SIZE * 2];
    // A service without an applicationType child gets INVALID_ID as its type.
    rule.type = ChildText(text, "applicationType", name, sizeof name) ? SoftwareTypeFind(name) : INVALID_ID;
    ChildWalker w(text);
    while (w.Next()) {
        if (strcmp(w.label, "exception") != 0)
            continue;
        FilterException x;
        memset(&x, 0, sizeof x);
        char value[TEXT_LABEL_MAX + 1];
        // The domain name is looked for first, so an exception holding both names is taken as a
        // domain.
        if (ChildText(w.text, "domainName", value, sizeof value)) {
            x.kind = FILTER_EXCEPTION_DOMAIN;
            CopyField(x.name, sizeof x.name, value);
        } else if (ChildText(w.text, "hostName", value, sizeof value)) {
            x.kind = FILTER_EXCEPTION_HOST;
            CopyField(x.name, sizeof x.name, value);
        }
        x.blockJustThis = HasChild(w.text, "blockJustThis") ? 1 : 0;
        // The list is made at the first exception; a rule without exceptions keeps a null pointer,
        // which WriteFilterRuleBlocks checks for.
        if (!rule.exceptions)
            rule.exceptions = DSListCreate(FilterAlloc, FilterFree);
        DSListAppend(rule.exceptions, DSListNewNodeCopy(rule.exceptions, &x, sizeof x));
    }
    if (!entry->rules)
        entry->rules = DSListCreate(FilterAlloc, FilterFree);
    // The append has to come after the loop: the node is a copy, so a list created later would
    // reach only the local record.
    DSListAppend(entry->rules, DSListNewNodeCopy(entry->rules, &rule, sizeof rule));
}

// Reads one denial into a local entry, its services included, and then appends a copy to the
// device. As in ReadService, the copy takes over the inner list and must therefore be made last.
void ReadDenial(const char *text, Device *device)
{
    FilterEntry entry;
    memset(&entry, 0, sizeof entry);
    char value[TEXT_LABEL_MAX + 1];
    entry.networkId = ChildText(text, "networkName", value, sizeof value) ? NetworkByName(value) : INVALID_ID;
    entry.internalIP = HasChild(text, "internalIP") ? 1 : 0;
    // Outbound is the default; only the text To, in any case, makes the entry inbound. This
    // mirrors the writer, which puts From for outbound and To for the rest.
    entry.direction = FILTER_OUTBOUND;
    if (ChildText(text, "direction", value, sizeof value) && textStrCompareNoCase(value, "To") == 0)
        entry.direction = FILTER_INBOUND;
    ChildWalker w(text);
    while (w.Next())
        if (strcmp(w.label, "applicationService") == 0)
            ReadService(w.text, &entry);
    if (!device->filterRules)
        device->filterRules = DSListCreate(FilterAlloc, FilterFree);
    DSListAppend(device->filterRules, DSListNewNodeCopy(device->filterRules, &entry, sizeof entry));
}

} // namespace

// Writes the denial elements alone, with no root, so the caller decides which document they go
// into. A null file, a device that is not live or a device without a rule list writes nothing.
void WriteFilterRuleBlocks(FILE *file, int deviceId)
{
    Device *device = ExchangeDevice(deviceId);
    if (!file || !device || !device->filterRules)
        return;
    for (FilterEntry *e = (FilterEntry *)DSListFirst(device->filterRules); e; e = (FilterEntry *)DSListNext(e)) {
        fputs("\t<denial>\n", file);
        fprintf(file, "\t\t<networkName>%s</networkName>\n", NetworkNameOf(e->networkId));
        fprintf(file, "\t\t<direction>%s</direction>\n", e->direction == FILTER_OUTBOUND ? "From" : "To");
        if (e->internalIP)
            fputs("\t\t<internalIP></internalIP>\n", file);
        // Either inner list may be null, so each is tested before its first node is asked for.
        for (FilterRule *r = e->rules ? (FilterRule *)DSListFirst(e->rules) : nullptr; r;
             r = (FilterRule *)DSListNext(r)) {
            const char *type = SoftwareTypeGetName(r->type);
            fputs("\t\t<applicationService>\n", file);
            fprintf(file, "\t\t\t<applicationType>%s</applicationType>\n", type ? type : "");
            for (FilterException *x = r->exceptions ? (FilterException *)DSListFirst(r->exceptions) : nullptr; x;
                 x = (FilterException *)DSListNext(x))
                fprintf(file, "\t\t\t<exception><%s>%s</%s>%s</exception>\n",
                        x->kind == FILTER_EXCEPTION_DOMAIN ? "domainName" : "hostName", x->name,
                        x->kind == FILTER_EXCEPTION_DOMAIN ? "domainName" : "hostName",
                        x->blockJustThis ? "<blockJustThis></blockJustThis>" : "");
            fputs("\t\t</applicationService>\n", file);
        }
        fputs("\t</denial>\n", file);
    }
}

// The device is looked up before the files are opened, so an unknown id leaves no half-written
// start file behind. Hosts go to the companion file; the name, rules and device log go to the
// filter file.
bool WriteFilterData(int deviceId)
{
    Device *device = ExchangeDevice(deviceId);
    if (!device)
        return false;
    FILE *data, *potentials;
    if (!StartFilesOpen(FilterStartPath(), "filterData", "Filters.dtd", &data, &potentials))
        return false;
    WriteLanHosts(potentials, deviceId, "\t");
    WriteDomainHosts(potentials, true);
    fprintf(data, "\t\t<filterName>%s</filterName>\n", device->name);
    if (device->isStatic)
        fputs("\t\t<staticComponent></staticComponent>\n", data);
    WriteFilterRuleBlocks(data, deviceId);
    fputs("<log>\n", data);
    DeviceWriteLog(data, device);
    fputs("</log>\n", data);
    ExchangeClose(data, "filterData");
    PotentialsClose(potentials);
    return true;
}

void ReadFilterRules(TextReader *reader, int deviceId)
{
    Device *device = ExchangeDevice(deviceId);
    if (!reader || !device)
        return;
    // Nothing is freed until both arguments have been checked. From here on the old rules are
    // gone, so an answer without denials leaves the device with no rules.
    FreeRules(device);
    ChildWalker w("");
    char label[TEXT_LABEL_MAX + 1];
    // Elements other than denial are skipped. The walker above only lends its text buffer, as the
    // loop reads from the caller's reader.
    while (NextElement(reader, label, w.text))
        if (strcmp(label, "denial") == 0)
            ReadDenial(w.text, device);
    // The event is logged after the loop, when the device already holds its new rules.
    LogEvent e;
    e.type = 37;
    e.code = 0;
    ClearLogEvent(&e);
    e.texts[0] = device->name;
    LogGameEvent(&e);
}

// Returns whether the answer could be opened; when it could not, the device's rules are untouched.
// The reader is released in both cases.
bool ReadFilterData(int deviceId)
{
    // The answer is checked as a whole before the old rules are freed.
    TextReader reader;
    bool ready = ExchangeOpenFinish(FilterFinishPath(), "filterData", &reader);
    if (ready)
        ReadFilterRules(&reader, deviceId);
    ExchangeRelease(&reader);
    return ready;
}
