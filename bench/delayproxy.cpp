// zydelayproxy: a forwarding TCP proxy on the loopback that holds back every chunk a
// client sends by a fixed delay before it goes on to the server, so that each round
// trip of a database session costs what it would across an office network. It listens
// on 127.0.0.1 only and forwards to a port on 127.0.0.1 only.
//
//   zydelayproxy LISTEN-PORT TARGET-PORT [DELAY-MICROSECONDS, default 1000]
//
// The server's answers go back at once: one delay per round trip.

#include "testsupport/loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

int loopbackSocket()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

void serve(int client, int targetPort, long delayUs)
{
    const int server = loopbackSocket();
    const sockaddr_in target = zy::test::loopback(targetPort);
    if (::connect(server, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0) {
        ::close(client);
        ::close(server);
        return;
    }
    pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    // What the client sends waits; what the server answers goes at once.
    const auto delayClient = [delayUs](int from) {
        if (from == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    };
    while (::poll(fds, 2, -1) >= 0 && zy::test::relayReady(fds, delayClient)) {
    }
    ::close(client);
    ::close(server);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "Aufruf: zydelayproxy LAUSCH-PORT ZIEL-PORT [VERZÖGERUNG-µs, Vorgabe 1000]\n");
        return 2;
    }
    const int listenPort = std::atoi(argv[1]);
    const int targetPort = std::atoi(argv[2]);
    const long delayUs = argc > 3 ? std::atol(argv[3]) : 1000;
    const int listener = loopbackSocket();
    const int one = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const sockaddr_in address = zy::test::loopback(listenPort);
    if (::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || ::listen(listener, 64) != 0) {
        std::perror("zydelayproxy");
        return 1;
    }
    for (;;) {
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0)
            continue;
        const int flag = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &flag, sizeof flag);
        std::thread(serve, client, targetPort, delayUs).detach();
    }
}
