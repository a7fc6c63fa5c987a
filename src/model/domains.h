// The domain table: names, Internet domains and attacker domains.
#pragma once

// Empties the table and creates the two domain sets.
void DomainTableInit();
