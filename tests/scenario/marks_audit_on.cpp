// Every test of this program runs with the marks audit on: a clearing of the
// attack marks that left a marked record behind (a writer that does not list
// the record) stops the test.
#include "sim/attack_engine.h"

namespace {
[[maybe_unused]] const bool auditOn = (AttackMarksAudit(true), true);
}
