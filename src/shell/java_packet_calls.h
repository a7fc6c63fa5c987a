// The Java packet viewer's calls (least bodies until the Java bridge lands
// them: see java_packet_calls.cpp).
#pragma once

// The packet chart window on a component's packet log; waits for it.
void JavaShowChark(const char *packetLogPath);
// The packet viewer on a packet log with the transform file.
void JavaPacketXform(const char *packetLogPath, const char *xformPath, const char *title);
