// The certificate documents of the data dialogs: myCerts (the subject's
// certificates, start and finish) and allCerts (every certificate of the
// organisation with its revocation status).
#include <cstdlib>
#include <cstring>

#include "base/debug.h"
#include "base/idset.h"
#include "base/textstr.h"
#include "model/asset.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/pki.h"
#include "model/pki_records.h"
#include "model/user.h"
#include "shell/exchange_common.h"
#include "shell/exchange_files.h"
#include "shell/exchange_paths.h"

namespace {

// Turns the certificate lists kept for computers and devices into XML for a dialog, and adds the
// certificates of the dialog's answer to those lists. WriteMyCerts exports one list;
// ReadAndBookCerts notes a list's length, lets ReadMyCerts add what the answer holds beyond it,
// and passes both lengths on for logging. WriteAllCerts walks the computers, then the devices, and
// hands one CrlCache to every helper so that reachability is asked at most once per domain slot.
// In SubjectCertificates and DeviceCertificates a CA of INVALID_ID means self-signed, while -1
// means no CA and drops the certificate.
enum { KEY_LIMIT = 128 };

// Falls back to "identity" when CertKindName has no name for the type, so callers can print the
// result without a null check.
const char *KindText(int type)
{
    const char *name = CertKindName(type);
    return name ? name : "identity";
}

// The revocation state of each domain's CRL, decided by the first
// certificate of the domain in one document.
struct CrlCache {
    int dialogComponent;
    int subjectKind;
    // The sign is spelled out because plain char is unsigned on some platforms; -1 would then read
    // as 255 and the "not asked yet" test would never hold.
    signed char reached[DOMAIN_TABLE_SIZE + 1];   // -1 not asked yet; last slot: no domain
};

// A domain without a CRL asset gets no lines at all, so even a revoked certificate carries no
// revoked element there.
void CrlLines(FILE *file, CrlCache *cache, int domain, const Certificate *cert)
{
    int asset = CRLAssetFind(domain);
    if (asset == INVALID_ID)
        return;
    if (cert->revoked)
        fputs("\t\t<revoked></revoked>\n", file);
    Asset *a = AssetGetById(asset);
    fprintf(file, "\t\t<crlServer>%s</crlServer>\n", a ? ComputerNameOf(a->computerId) : "");
    // Keeps the index inside the array: if the table size were 8, ids -1 and 8 would both land in
    // slot 8, while 0 to 7 keep their own.
    int slot = domain >= 0 && domain < DOMAIN_TABLE_SIZE ? domain : DOMAIN_TABLE_SIZE;
    if (cache->reached[slot] < 0)
        cache->reached[slot] = CertCRLReachable(cache->dialogComponent, cache->subjectKind, domain) ? 1 : 0;
    if (!cache->reached[slot])
        fputs("\t\t<crlNotReached></crlNotReached>\n", file);
}

// Writes the children that caCert and subjectCert share, in a fixed order. The caller opens and
// closes the enclosing element and puts any serial number and CRL lines after these.
void CommonLines(FILE *file, const char *ca, const char *subject, const char *domain, const char *type,
                 const char *date)
{
    fprintf(file, "\t\t<ca>%s</ca>\n", ca);
    fprintf(file, "\t\t<subject>%s</subject>\n", subject);
    fprintf(file, "\t\t<domain>%s</domain>\n", domain);
    fprintf(file, "\t\t<type>%s</type>\n", type);
    fprintf(file, "\t\t<dtimeGame>%s</dtimeGame>\n", date);
}

// Writes the CA's own certificate first, built from the computer record with the CA as both issuer
// and subject, then one element for each stored certificate that names an issuing computer.
void CaCertificates(FILE *file, CrlCache *cache, int id, Computer *ca)
{
    fputs("\t<caCert>\n", file);
    CommonLines(file, ca->name, ca->name, DomainNameOf(ca->domain), "identity", ca->creationTime);
    // This certificate comes from no stored record, so its serial is derived from the creation
    // time. The ten-digit width matches the 40 bits CertDateSerial keeps.
    fprintf(file, "\t\t<serialNum>%.10llx</serialNum>\n", CertDateSerial(ca->creationTime));
    fputs("\t</caCert>\n", file);
    int count = 0;
    Certificate *list = ComputerGetCertList(id, INVALID_ID, &count);
    for (int i = 0; list && i < count; i++) {
        const Certificate *cert = &list[i];
        if (cert->CA < 0)
            continue;
        fputs("\t<caCert>\n", file);
        CommonLines(file, ComputerNameOf(cert->CA), ca->name, DomainNameOf(ca->domain), "identity", cert->Date);
        fprintf(file, "\t\t<serialNum>%s</serialNum>\n", cert->SerialNum);
        CrlLines(file, cache, ca->domain, cert);
        fputs("\t</caCert>\n", file);
    }
}

// Goes through the computer's lists key by key. INVALID_ID stands for the computer's own list; any
// other key is a user id, and that user then supplies the subject name and domain.
void SubjectCertificates(FILE *file, CrlCache *cache, int id, Computer *computer)
{
    int keys[KEY_LIMIT];
    int keyCount = CertListKeys(id, keys, KEY_LIMIT);
    for (int k = 0; k < keyCount; k++) {
        int key = keys[k];
        User *user = nullptr;
        if (key != INVALID_ID) {
            // The range test must come before UserGetById. A key whose user is gone or is not a
            // worker drops that user's whole list from the document.
            if (key < 0 || key >= Enterprise.totalUsers)
                continue;
            user = UserGetById(key);
            if (!user || !user->exists || !UserIsWorker(user))
                continue;
        }
        int count = 0;
        Certificate *list = CertListStored(id, key, &count);
        for (int i = 0; list && i < count; i++) {
            const Certificate *cert = &list[i];
            if (cert->CA == -1) {
                debugPrint("allCerts: a certificate of %s names no CA, left out\n", computer->name);
                continue;
            }
            // A self-signed certificate shows its subject as the CA and gets neither serial number
            // nor CRL lines.
            bool selfSigned = cert->CA == INVALID_ID;
            const char *subject = user ? user->Name : computer->name;
            const char *ca = selfSigned ? subject : ComputerNameOf(cert->CA);
            int domain = user ? UserGetDomain(user) : computer->domain;
            fputs("\t<subjectCert>\n", file);
            CommonLines(file, ca, subject, DomainNameOf(domain), cert->Type == -1 ? "identity" : KindText(cert->Type),
                        cert->Date);
            if (!selfSigned) {
                fprintf(file, "\t\t<serialNum>%s</serialNum>\n", cert->SerialNum);
                CrlLines(file, cache, computer->domain, cert);
            }
            fputs("\t</subjectCert>\n", file);
        }
    }
}

void DeviceCertificates(FILE *file, CrlCache *cache, int id, Device *device)
{
    int count = DeviceCertCount(id);
    // DeviceCertGet numbers certificates from 1, so the last index is count itself; a zero or
    // negative count skips the loop.
    for (int i = 1; i <= count; i++) {
        const Certificate *cert = DeviceCertGet(id, i);
        if (!cert || cert->CA == -1)
            continue;
        fputs("\t<subjectCert>\n", file);
        CommonLines(file, cert->CA == INVALID_ID ? device->name : ComputerNameOf(cert->CA), device->name,
                    DomainNameOf(device->domain), cert->Type == -1 ? "identity" : KindText(cert->Type), cert->Date);
        CrlLines(file, cache, device->domain, cert);
        fputs("\t</subjectCert>\n", file);
    }
}

} // namespace

// Reads the leading decimal digits of the date and keeps the low 40 bits, exactly ten hex digits.
// "255" becomes 00000000ff when CaCertificates prints it, and 1099511627776, which is 2 to the
// power 40, wraps to 0. Null or text without a leading number also gives 0.
unsigned long long CertDateSerial(const char *date)
{
    if (!date)
        return 0;
    return strtoull(date, nullptr, 10) & 0xffffffffffULL;
}

// Returns false only when the document cannot be created, and ExchangeCreate has told the player
// by then.
bool WriteMyCerts(const CertListRef &list, int subjectId, int subjectKind, int userId)
{
    FILE *file = ExchangeCreate(CertStartPath(), "myCerts", "MYCERTS.dtd");
    if (!file)
        return false;
    const char *user = userId != INVALID_ID ? UserNameOf(userId) : nullptr;
    // A non-empty user name wins over the machine's name. If the chosen name is empty, the subject
    // element is left out.
    const char *subject = user && user[0] ? user
                          : subjectKind == SUBJECT_DEVICE ? DeviceNameOf(subjectId)
                                                          : ComputerNameOf(subjectId);
    if (subject[0])
        fprintf(file, "\t<subject>%s</subject>\n", subject);
    int count = 0;
    const Certificate *certs = nullptr;
    if (list.device) {
        count = DeviceCertCount(list.id);
        // The first certificate is fetched as number 1, and the loop below then indexes from it as
        // an array of count records, starting at 0.
        certs = count > 0 ? DeviceCertGet(list.id, 1) : nullptr;
    } else {
        certs = ComputerGetCertList(list.id, list.key, &count);
    }
    for (int i = 0; certs && i < count; i++) {
        const Certificate *cert = &certs[i];
        fputs("\t<cert>\n", file);
        fprintf(file, "\t\t<ca>%s</ca>\n", cert->CA == INVALID_ID ? (user ? user : "") : ComputerNameOf(cert->CA));
        fprintf(file, "\t\t<type>%s</type>\n", KindText(cert->Type));
        fprintf(file, "\t\t<dtimeGame>%s</dtimeGame>\n", cert->Date);
        fprintf(file, "\t\t<cost>%d</cost>\n", cert->cost);
        fputs("\t</cert>\n", file);
    }
    ExchangeClose(file, "myCerts");
    return true;
}

// Returns the number in the answer's index element, or noIndex when the answer cannot be opened or
// has no such element. The first skip cert elements are passed over as already held: with skip 2,
// n is 0 and 1 for the first two, and the third is added.
int ReadMyCerts(const CertListRef &list, int skip, int noIndex)
{
    TextReader reader;
    if (!ExchangeOpenFinish(CertFinishPath(), "myCerts", &reader)) {
        // Releasing after a failed open works because ExchangeOpenFinish zeroes the reader before
        // its first check.
        ExchangeRelease(&reader);
        return noIndex;
    }
    int index = noIndex;
    int n = 0;
    // Used only for its element buffer; the elements come from the file's reader, not from this
    // walker's own.
    ChildWalker w("");
    char label[TEXT_LABEL_MAX + 1];
    while (NextElement(&reader, label, w.text)) {
        if (strcmp(label, "index") == 0) {
            index = atoi(w.text);
        } else if (strcmp(label, "cert") == 0) {
            if (n++ < skip)
                continue;
            Certificate cert;
            // Fields the answer does not supply stay zero, such as cost when its element is
            // absent.
            memset(&cert, 0, sizeof cert);
            char text[CERT_DATE_SIZE];
            ChildText(w.text, "ca", text, sizeof text);
            // The word self-signed, in any letter case, bypasses the name lookup and ends up as
            // INVALID_ID, the mark the writers test for.
            int ca = textStrCompareNoCase(text, "self-signed") == 0 ? -1 : ComputerFind(text);
            cert.CA = ca >= 0 && ExchangeComputer(ca) ? ca : INVALID_ID;
            // The buffer still holds the CA text, but ChildText empties it before searching, so a
            // missing type reads as empty and not as the CA's name.
            ChildText(w.text, "type", text, sizeof text);
            cert.Type = CertKindFromName(text);
            ChildText(w.text, "dtimeGame", cert.Date, sizeof cert.Date);
            ChildText(w.text, "serialNum", cert.SerialNum, sizeof cert.SerialNum);
            if (ChildText(w.text, "cost", text, sizeof text))
                cert.cost = atoi(text);
            if (list.device)
                DeviceCertAdd(list.id, &cert);
            else
                CertAdd(list.id, list.key, &cert);
        } else {
            debugPrint("certificate answer: unexpected element [%s] left out\n", label);
        }
    }
    ExchangeRelease(&reader);
    return index;
}

bool WriteAllCerts(int dialogComponentId, int subjectKind)
{
    FILE *file = ExchangeCreate(AllCertsPath(), "allCerts", "ALLCERTS.dtd");
    if (!file)
        return false;
    CrlCache cache;
    cache.dialogComponent = dialogComponentId;
    cache.subjectKind = subjectKind;
    // Filling with -1 sets every byte, and so every slot, to "not asked yet". It has to happen
    // before the first helper runs.
    memset(cache.reached, -1, sizeof cache.reached);
    for (int id = 0; id < Enterprise.totalComputers; id++) {
        Computer *computer = ExchangeComputer(id);
        if (!computer || IsPlaceholder(computer->name) || !ComputerOfficeIsActive(computer))
            continue;
        if (ComputerIsCA(id))
            CaCertificates(file, &cache, id, computer);
        else
            SubjectCertificates(file, &cache, id, computer);
    }
    for (int id = 0; id < Enterprise.totalDevices; id++) {
        Device *device = ExchangeDevice(id);
        if (device && !IsPlaceholder(device->name))
            DeviceCertificates(file, &cache, id, device);
    }
    ExchangeClose(file, "allCerts");
    return true;
}

// Existing entries are counted first because ReadMyCerts needs that number to tell old
// certificates from new ones in the answer. The returned index is whatever ReadMyCerts found, or
// noIndex.
int ReadAndBookCerts(const CertListRef &list, int userId, int subjectId, int subjectKind, int noIndex)
{
    int before = 0;
    if (list.device) {
        before = DeviceCertCount(list.id);
        if (before < 0)
            before = 0;
    } else {
        CertListCreate(list.id, list.key);
        ComputerGetCertList(list.id, list.key, &before);
    }
    int index = ReadMyCerts(list, before, noIndex);
    int count = 0;
    const Certificate *certs = nullptr;
    // Fetched again so that count includes what the read added. If a list grew from 2 to 4,
    // CertLogIssued receives count 4 and before 2. After a refused answer both numbers are equal.
    if (list.device) {
        count = DeviceCertCount(list.id);
        certs = count > 0 ? DeviceCertGet(list.id, 1) : nullptr;
    } else {
        certs = ComputerGetCertList(list.id, list.key, &count);
    }
    CertLogIssued(userId, subjectId, subjectKind, certs, count, before);
    return index;
}
