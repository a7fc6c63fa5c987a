/*
 * Lets one copy of the program run at a time under a given name by binding a UNIX socket to it.
 * PlatInstanceAcquire either keeps the listening socket in listenFd or, finding the name taken,
 * connects to the holder and sends "raise". The holder's PlatInstancePoll accepts such connections
 * into clients, collects their bytes over as many calls as needed and posts WM_APP_RAISE to the
 * game window. PlatInstanceRelease gives the name up again.
 */
#include "platform/plat_instance.h"

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/plat_msgqueue.h"
#include "platform/plat_types.h"
#include "platform/plat_window.h"

namespace {

const char kRaiseRequest[] = "raise";
const int kMaxClients = 8;

int listenFd = -1;

// Connections accepted but not yet read to the end of their request.
struct ClientRec {
    int fd;
    int length;
    char text[16];
};
ClientRec clients[kMaxClients];
int clientCount = 0;

socklen_t MakeAddress(const char *product, struct sockaddr_un *addr)
{
    char name[100];
    const char *over = getenv("OV_INSTANCE_NAME");
    if (over && *over) {
        // OV_INSTANCE_SCOPE keeps test runs of two checkouts on one machine
        // apart when they use the same instance names.
        const char *scope = getenv("OV_INSTANCE_SCOPE");
        if (scope && *scope)
            snprintf(name, sizeof name, "%s@%s", over, scope);
        else
            snprintf(name, sizeof name, "%s", over);
    } else {
        char lower[64];
        size_t i = 0;
        for (; product && product[i] && i + 1 < sizeof lower; i++)
            lower[i] = (char)tolower((unsigned char)product[i]);
        lower[i] = '\0';
        snprintf(name, sizeof name, "%s-%u", lower, (unsigned)getuid());
    }
    memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    size_t len = strlen(name);
    if (len > sizeof addr->sun_path - 1)
        len = sizeof addr->sun_path - 1;
    memcpy(addr->sun_path + 1, name, len);   // sun_path[0] = 0: the abstract namespace
    // Abstract names are told apart by length as well as bytes, so only the used part may count:
    // "game-1000" gives 2 + 1 + 9 = 12 on Linux.
    return (socklen_t)(offsetof(struct sockaddr_un, sun_path) + 1 + len);
}

// Asks the holder to raise its window.  Best effort: the answer is the same
// whether or not the request got through.
void SendRaise(const struct sockaddr_un *addr, socklen_t addrLen)
{
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // The holder may be between bind and listen: try a few times.
    for (int attempt = 0; attempt < 20; attempt++) {
        if (connect(fd, (const struct sockaddr *)addr, addrLen) == 0) {
            ssize_t n;
            do
                n = send(fd, kRaiseRequest, sizeof kRaiseRequest - 1, MSG_NOSIGNAL);
            while (n < 0 && errno == EINTR);
            break;
        }
        if (errno != ECONNREFUSED && errno != EAGAIN && errno != EINTR)
            break;
        // Twenty waits of 10 ms hold the second start up for about 0.2 seconds at most.
        usleep(10000);
    }
    close(fd);
}

// Fills the gap with the last record, so order is not kept and a loop that drops clients has to
// run downwards.
void DropClient(int index)
{
    close(clients[index].fd);
    clients[index] = clients[--clientCount];
}

} // namespace

// Returns false only when the name is in use. When the socket cannot be set up, it says so on
// stderr and returns true, so the program starts without a lock.
bool PlatInstanceAcquire(const char *product)
{
    if (listenFd >= 0)
        return true;
    struct sockaddr_un addr;
    socklen_t addrLen = MakeAddress(product, &addr);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        fprintf(stderr, "single-instance lock unavailable: %s\n", strerror(errno));
        return true;
    }
    if (bind(fd, (const struct sockaddr *)&addr, addrLen) != 0) {
        // Saved because close may overwrite errno.
        int err = errno;
        close(fd);
        if (err == EADDRINUSE) {
            SendRaise(&addr, addrLen);
            return false;
        }
        fprintf(stderr, "single-instance lock unavailable: %s\n", strerror(err));
        return true;
    }
    if (listen(fd, kMaxClients) != 0) {
        fprintf(stderr, "single-instance lock unavailable: %s\n", strerror(errno));
        close(fd);
        return true;
    }
    listenFd = fd;
    return true;
}

// May be called without a lock held; setting listenFd back to -1 lets PlatInstanceAcquire bind
// again.
void PlatInstanceRelease()
{
    while (clientCount > 0)
        DropClient(clientCount - 1);
    if (listenFd >= 0)
        close(listenFd);
    listenFd = -1;
}

void PlatInstancePoll()
{
    if (listenFd < 0)
        return;
    for (;;) {
        int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            break;
        // A full table gives up slot 0, so silent connections cannot keep new ones out.
        if (clientCount == kMaxClients)
            DropClient(0);
        clients[clientCount].fd = fd;
        clients[clientCount].length = 0;
        clientCount++;
    }
    for (int i = clientCount - 1; i >= 0; i--) {
        ClientRec &c = clients[i];
        // One byte of text stays free for the terminator; a result of 0 means the sender closed.
        ssize_t n = recv(c.fd, c.text + c.length, sizeof c.text - 1 - c.length, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n > 0) {
            c.length += (int)n;
            c.text[c.length] = '\0';
            // "ra" is a matching start and waits for a later poll, while "rx" falls through and is
            // dropped.
            if (c.length < (int)sizeof kRaiseRequest - 1 && strncmp(c.text, kRaiseRequest, c.length) == 0)
                continue;   // the rest is on its way
            if (strncmp(c.text, kRaiseRequest, sizeof kRaiseRequest - 1) == 0)
                PlatPostMessage(PlatGetGameWindow(), WM_APP_RAISE, 0, 0);
        }
        DropClient(i);
    }
}
