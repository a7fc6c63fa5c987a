// The problem marks an attack leaves on computers and devices (their
// problemFlags, and a computer's entry note), and the list of the records
// written since the marks were last cleared: a writer sets its bits through
// ProblemMark*, so the clearing before each attacker's try visits only the
// records that carry marks instead of every computer and device.
#pragma once
#include <cstdint>

struct Computer;
struct Device;

// Sets bits on the record and lists it.
void ProblemMarkComputer(Computer *computer, uint64_t bits);
void ProblemMarkDevice(Device *device, uint64_t bits);
// Lists a computer whose marks (or entry note) were written another way.
void ProblemMarksListComputer(int computerId);

// The listed ids, in the order first written.
int ProblemMarksComputerCount();
const int32_t *ProblemMarksComputers();
int ProblemMarksDeviceCount();
const int32_t *ProblemMarksDevices();
// Keeps only the listed ids for which keep(id) is true (a record the clearing
// skipped still carries its marks).
void ProblemMarksKeepComputers(bool (*keep)(int32_t id));
void ProblemMarksKeepDevices(bool (*keep)(int32_t id));
