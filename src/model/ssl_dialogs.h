// The SSL client and server dialogs of a component's PKI applications.
#pragma once

// The named user's client application of the type (an unknown name is
// fatal; an empty one means the component's first local worker).
void SSLClientDialog(int componentId, const char *userName, int type);
// The component's server application of the type.
void SSLServerDialog(int componentId, int type);
