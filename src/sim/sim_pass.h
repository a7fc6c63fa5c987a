// The simulation's passes: one goal check or one attack. Within a pass the
// model changes only where its change counter moves, so an answer that
// depends on the model alone may be kept while the pass's stamp stays.
#pragma once
#include <cstdint>

void SimPassBegin();
void SimPassEnd();
// Nonzero inside a pass; another value after the pass began again or the
// change counter or the configuration counter moved.
uint64_t SimPassStamp();

// An attack's booking of a success moves the change counter, though what
// it writes (the asset's attack table and texts, the money, the messages
// and the logs) is nothing a route walk reads. Called by the booking with
// the counter it began at, after its own move: when that move was the only
// one, the walks' stamp below stays.
void SimPassBooked(uint64_t counterBefore);
// As SimPassStamp, but kept across the bookings' own moves of the change
// counter: for answers that depend only on what the walks read.
uint64_t SimPassWalkStamp();
