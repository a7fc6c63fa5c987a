// The loan offer made before a purchase, a hire or a zone setting that the
// cash does not cover.
#pragma once

// 2: the cash covers the price; -1: no loan can cover it (no question is
// asked); 0: a loan was offered and refused; 1: a loan was accepted (it is
// added to the cash and kept as the pending loan until the purchase is
// placed).
int OfferLoan(int price);
