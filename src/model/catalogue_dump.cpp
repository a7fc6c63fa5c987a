// The catalogue dump.
#include "model/catalogue_dump.h"

#include "base/idset.h"
#include "model/config.h"
#include "model/hardware.h"
#include "model/os.h"
#include "model/policy.h"
#include "model/software.h"

// Writes the program's built-in tables to a stream as plain text. CatalogueDump goes through them
// in a fixed order and opens every line with a word for its table and a number for the row, while
// small printers write the parts that are lists, bit masks or possibly absent texts. The tables
// are only read, and the stream stays the caller's: nothing here opens or closes it.
static void PrintProtection(FILE *out, const int32_t *protection)
{
    fputs("prot=[", out);
    for (int i = 0; i < PROTECTION_COUNT; i++)
        fprintf(out, i ? " %d" : "%d", protection[i]);
    fputs("]", out);
}

// A null set prints like an empty one, as {}; a set of 2 and 5 prints as {2 5}.
static void PrintSet(FILE *out, IDSet *set)
{
    fputs("{", out);
    if (set)
        for (int i = 0; i < IDSetSize(set); i++)
            fprintf(out, i ? " %d" : "%d", IDSetGet(set, i));
    fputs("}", out);
}

// Lists the positions of the set bits: 0x5 has bits 0 and 2 and prints as {0 2}. The separator
// depends on first and not on i, because the lowest set bit need not be bit 0.
static void PrintMask(FILE *out, uint32_t mask)
{
    fputs("{", out);
    bool first = true;
    for (int i = 0; i < 32; i++)
        if (mask & (1u << i)) {
            fprintf(out, first ? "%d" : " %d", i);
            first = false;
        }
    fputs("}", out);
}

// A null text prints as (none) without quotes, which keeps it apart from an empty one, printed as
// "".
static void PrintText(FILE *out, const char *text)
{
    if (text)
        fprintf(out, "\"%s\"", text);
    else
        fputs("(none)", out);
}

void CatalogueDump(FILE *out)
{
    for (int i = 0; i < HARDWARE_COUNT; i++) {
        const HardwareRow *h = &_hardware[i];
        // The hexadecimal mask and the set after os= come from two separate fields, so a row where
        // they differ shows it here.
        fprintf(out, "hardware %d \"%s\" \"%s\" model=%d stem=\"%s\" price=%d defaultOS=%d osMask=0x%05x os=", i,
                h->name, h->displayName, h->modelNumber, h->modelStem, h->price, h->defaultOS, h->osMask);
        PrintSet(out, h->availOSSet);
        fprintf(out, " type=%d filter=%d ", h->entityType, h->filterCapable);
        PrintProtection(out, h->protection);
        fprintf(out, " \"%s\"\n", h->description);
    }
    for (int i = 0; i < OS_COUNT; i++) {
        const OSRow *o = &_os[i];
        fprintf(out, "os %d \"%s\" labels=%d acl=%d mac=%d dac=%d software=%d ", i, o->name, o->supportsLabels,
                o->supportsACL, o->macStrength, o->dacStrength, o->softwareStrength);
        PrintProtection(out, o->protection);
        fprintf(out, " \"%s\"\n", o->description);
    }
    for (int i = 0; i < _ConfigSize; i++) {
        const ConfigRecord *c = &_Config[i];
        fprintf(out, "config %d \"%s\" os=%d hardware=%d network=%d server=%d disk=%d price=%d listed=%d idDevice=%d software=",
                i, c->name, c->osId, c->hardwareId, c->isNetworkDevice, c->isServer, c->hasDisk, c->price, c->listed,
                c->isIdDevice);
        PrintSet(out, c->software);
        fprintf(out, " \"%s\"\n", c->description);
    }
    for (int i = 0; i < SERVICE_TYPE_COUNT; i++) {
        const ServiceType *t = &_serviceTypes[i];
        // The four flags run together without spaces: 1, 0, 0, 1 prints as flags=1001. The number
        // is the row's own id, not the loop index.
        fprintf(out, "servicetype %d \"%s\" flags=%d%d%d%d upper=\"%s\"\n", t->id, t->name, t->flags[0], t->flags[1],
                t->flags[2], t->flags[3], SoftwareTypeUpperName(t->id));
    }
    for (int i = 0; i < softwareCount; i++) {
        const SoftwareRow *s = &_software[i];
        fprintf(out, "software %d \"%s\" type=%d cost=%d assurance=%d osMask=0x%05x os=", i, s->name, s->SoftwareType,
                s->Cost, s->Assurance, s->osMask);
        PrintMask(out, s->osMask);
        fprintf(out, " patches=%d ", s->Patches);
        PrintProtection(out, s->protection);
        fprintf(out, " crypto=%d \"%s\"\n", s->Crypto, s->Description);
    }
    for (int i = 0; i < POLICY_COUNT; i++) {
        const PolicyEffect *p = &_policyEffect[i];
        fprintf(out, "setting %d ", i);
        PrintText(out, p->keyword);
        fputs(" ", out);
        PrintText(out, p->displayName);
        fprintf(out, " kind=%d class=%d scope=%d ", p->kind, p->settingClass, p->scope);
        PrintProtection(out, p->protection);
        fprintf(out, " happiness=%d cost=%d thought=%d ", p->happiness, p->cost, p->thoughtId);
        PrintText(out, p->phrase);
        fputs("\n", out);
    }
    // Pairs are numbered from 1, unlike the rows above: index 0 prints as pair 1.
    for (int i = 0; i < EXCLUSIVE_PAIR_COUNT; i++)
        fprintf(out, "pair %d \"%s\" \"%s\"\n", i + 1, _policyExclusivePairs[i].first, _policyExclusivePairs[i].second);
}
