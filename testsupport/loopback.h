#pragma once
// What the loopback proxies of the tests and the benchmark share (POSIX sockets only, so
// that a program without Qt can use it).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>

namespace zy::test {

// The address of a port on 127.0.0.1.
inline sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Sends all of it; false when the other side is gone.
inline bool sendAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// After a poll of the two ends of a relayed connection: passes what each end has ready to
// the other, `beforeSending(i)` running before what came from pair[i] goes on. False when
// an end has closed or cannot take more.
inline bool relayReady(const pollfd *pair, const std::function<void(int from)> &beforeSending = {})
{
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
        if (!(pair[i].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const ssize_t n = ::recv(pair[i].fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        if (beforeSending)
            beforeSending(i);
        if (!sendAll(pair[1 - i].fd, buffer, n))
            return false;
    }
    return true;
}

} // namespace zy::test
