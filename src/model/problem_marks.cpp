// The list of computers and devices whose problem marks were written since
// they were last cleared (problem_marks.h).
#include "model/problem_marks.h"

#include <vector>

#include "model/computer.h"
#include "model/device.h"

namespace {

// One list per record kind, with a byte per id saying it is listed.
struct MarkList {
    std::vector<int32_t> ids;
    // Indexed by id; a byte is 1 exactly while that id is in ids, which spares a search for
    // duplicates.
    std::vector<uint8_t> listed;

    void add(int32_t id)
    {
        if (id < 0)
            return;
        // Grows with 64 spare entries, so id 100 makes room for 164 and nearby ids need no further
        // resize.
        if ((size_t)id >= listed.size())
            listed.resize((size_t)id + 64, 0);
        if (listed[(size_t)id])
            return;
        listed[(size_t)id] = 1;
        ids.push_back(id);
    }

    // Compacts the list in place and keeps its order. Dropped ids lose their byte so that they can
    // be listed again later. The test must not mark anything, as growing ids would break the
    // running loop.
    void keep(bool (*test)(int32_t))
    {
        size_t out = 0;
        for (int32_t id : ids) {
            if (test(id))
                ids[out++] = id;
            else
                listed[(size_t)id] = 0;
        }
        ids.resize(out);
    }
};

MarkList computers, devices;
// Borrowed from the caller, so it must outlive the recording; null switches recording off.
std::vector<ProblemMarkWrite> *recording = nullptr;

void Record(int32_t id, bool device, uint64_t bits)
{
    if (recording)
        recording->push_back({id, (uint8_t)(device ? 1 : 0), bits});
}

}  // namespace

void ProblemMarkComputer(Computer *computer, uint64_t bits)
{
    if (!computer || !bits)
        return;
    computer->problemFlags |= bits;
    computers.add(ComputerGetId(computer));
    Record(ComputerGetId(computer), false, bits);
}

void ProblemMarkDevice(Device *device, uint64_t bits)
{
    if (!device || !bits)
        return;
    device->problemFlags |= bits;
    devices.add(DeviceGetId(device));
    Record(DeviceGetId(device), true, bits);
}

// Lists the computer without touching its flags. The zero bits recorded here are what
// ProblemMarksReplay recognises as a list-only entry.
void ProblemMarksListComputer(int computerId)
{
    computers.add(computerId);
    Record(computerId, false, 0);
}

void ProblemMarksRecord(std::vector<ProblemMarkWrite> *into) { recording = into; }

// Ids are resolved at replay time, and a null record is ignored by the mark functions.
void ProblemMarksReplay(const ProblemMarkWrite &write)
{
    if (write.device) {
        ProblemMarkDevice(DeviceGetById(write.id), write.bits);
    } else if (write.bits) {
        ProblemMarkComputer(ComputerGetById(write.id), write.bits);
    } else {
        ProblemMarksListComputer(write.id);
    }
}

int ProblemMarksComputerCount() { return (int)computers.ids.size(); }
// The pointer holds only until the next mark, since adding an id may move the storage.
const int32_t *ProblemMarksComputers() { return computers.ids.data(); }
int ProblemMarksDeviceCount() { return (int)devices.ids.size(); }
const int32_t *ProblemMarksDevices() { return devices.ids.data(); }

void ProblemMarksKeepComputers(bool (*keep)(int32_t id)) { computers.keep(keep); }
void ProblemMarksKeepDevices(bool (*keep)(int32_t id)) { devices.keep(keep); }
