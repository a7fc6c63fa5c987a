// The buy software popup: software to buy for one computer, or to remove.
#pragma once
#include <string>
#include <vector>

void OpenBuySoftware(int computerId);
// The names the Buy (remove false) or Remove list offers for the computer.
std::vector<std::string> BuySoftwareOffered(int computerId, bool remove);
// The price box's text for a price ("Free" for 0).
std::string BuySoftwarePriceText(int cost);
