// The problem marks an attack leaves on computers and devices (their
// problemFlags, and a computer's entry note), and the list of the records
// written since the marks were last cleared: a writer sets its bits through
// ProblemMark*, so the clearing before each attacker's try visits only the
// records that carry marks instead of every computer and device.
#pragma once
#include <cstdint>
#include <vector>

struct Computer;
struct Device;

// Sets bits on the record and lists it.
void ProblemMarkComputer(Computer *computer, uint64_t bits);
void ProblemMarkDevice(Device *device, uint64_t bits);
// Lists a computer whose marks (or entry note) were written another way.
void ProblemMarksListComputer(int computerId);

// One call of the writers above, as a recorder sees it (bits 0: listed only).
struct ProblemMarkWrite {
    int32_t id;
    uint8_t device;   // 1: a device's marks, 0: a computer's
    uint64_t bits;
};
// While set, every call of the writers above is also appended to *into, so
// that a caller keeping an answer can make the same calls again; nullptr
// stops the recording.
void ProblemMarksRecord(std::vector<ProblemMarkWrite> *into);
// Makes a recorded call again.
void ProblemMarksReplay(const ProblemMarkWrite &write);

// The listed ids, in the order first written.
int ProblemMarksComputerCount();
const int32_t *ProblemMarksComputers();
int ProblemMarksDeviceCount();
const int32_t *ProblemMarksDevices();
// Keeps only the listed ids for which keep(id) is true (a record the clearing
// skipped still carries its marks).
void ProblemMarksKeepComputers(bool (*keep)(int32_t id));
void ProblemMarksKeepDevices(bool (*keep)(int32_t id));
